// sweep plan, sweep job and sweep collect: many runs of the same question, one
// job per line of a job table, each run on its own (GNU parallel, a Slurm
// array task, or by hand) and merged at the end.
//
// A sweep folder holds jobs.csv (the table), runs/INDEX/ (a finished job:
// pool.tdm, stats.csv, events.csv, bodies.csv, summary.csv), runs/INDEX.failed
// (why the job last failed) and, after collecting, summary.csv and plot.png.
// A job runs in a folder of its own (runs/.INDEX.HOST.PID) that is renamed to
// runs/INDEX only when every file is written: runs/INDEX exists if and only if
// the job is complete, so a killed or repeated job never leaves half results.
#include "batch/sweep.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/control.h"
#include "batch/common.h"
#include "batch/pool_run.h"
#include "io/atomic_file.h"
#include "observe/stats.h"
#include "sim/food.h"

namespace {

namespace fs = std::filesystem;

// The window's start-up skips (seed mod 10000) / 10 draws: streams 0 to 999, the pool of stream N
// being that of seed 10 N. A sweep asking for more is refused unless it asks for wide streams.
constexpr uint64_t WINDOW_STREAMS = 1000;
constexpr uint64_t ALL_STREAMS = uint64_t{1} << 32;

const char JOBS_FILE[] = "jobs.csv";
const char JOBS_HEADER[] = "index,kind,criterion,replicate,stream,seed,frames";
const char SUMMARY_HEADER[] =
    "index,kind,criterion,replicate,stream,frames,time,swimbots,food_bits,births_by_mating,deaths,mean_parts,"
    "mean_mass,seconds";

const char* const KIND_NAMES[] = {"random", "neighborhoods", "froggies"};  // by SwimmerInitialization
constexpr int NUM_KINDS = 3;

struct job_type {
  int index;
  int kind;  // SwimmerInitialization
  int criterion;
  uint32_t replicate;
  uint32_t stream;
  uint32_t frames;
};

struct plan_options_type {
  std::string folder;
  std::string kinds = "random";
  std::string criteria = "normal";
  uint32_t replicates = 1;
  uint32_t frames = 0;
  uint32_t first_stream = 0;
  bool wide_streams = false;
} plan_options;

struct job_options_type {
  std::string folder;
  uint32_t index = 0;
} job_options;

std::string collect_folder;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

int kind_from_name(const std::string& name) {
  for (int k = 0; k < NUM_KINDS; k++) {
    if (name == KIND_NAMES[k]) return k;
  }
  return -1;
}

bool parse_number(const std::string& text, uint64_t limit, uint64_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > limit) return false;
  *value = v;
  return true;
}

// Reads and checks the job table; on failure the reason says what is wrong.
bool read_jobs(const std::string& folder, std::vector<job_type>* jobs, std::string* reason) {
  std::ifstream in(fs::path(folder) / JOBS_FILE);
  if (!in) {
    *reason = folder + " is not a sweep folder (it has no " + JOBS_FILE + "; make one with 'sweep plan')";
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line != JOBS_HEADER) {
    *reason = folder + " is not a sweep folder (" + JOBS_FILE + " lacks the job table's header)";
    return false;
  }
  for (int row = 0; std::getline(in, line); row++) {
    const std::vector<std::string> f = split(line, ',');
    uint64_t index = 0, replicate = 0, stream = 0, frames = 0;
    job_type job = {};
    const bool valid = f.size() == 7 && parse_number(f[0], INT32_MAX, &index) && static_cast<int>(index) == row &&
                       (job.kind = kind_from_name(f[1])) >= 0 && (job.criterion = criterion_from_name(f[2])) != 0 &&
                       parse_number(f[3], UINT32_MAX, &replicate) && parse_number(f[4], UINT32_MAX, &stream) &&
                       parse_number(f[6], UINT32_MAX, &frames);
    if (!valid) {
      *reason = folder + "/" + JOBS_FILE + ", line " + std::to_string(row + 2) + " is not a job: " + line;
      return false;
    }
    job.index = row;
    job.replicate = static_cast<uint32_t>(replicate);
    job.stream = static_cast<uint32_t>(stream);
    job.frames = static_cast<uint32_t>(frames);
    jobs->push_back(job);
  }
  if (jobs->empty()) {
    *reason = folder + "/" + JOBS_FILE + " lists no jobs";
    return false;
  }
  return true;
}

bool write_text_atomically(const fs::path& name, const std::string& text, std::string* reason) {
  char why[ATOMIC_FILE_MAX_REASON] = {};
  if (write_file_atomically(name.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), why,
                            sizeof why)) {
    return true;
  }
  *reason = why;
  return false;
}

// Makes every file of a folder durable before the folder is renamed into place.
bool flush_folder(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const int descriptor = open(entry.path().c_str(), O_RDONLY);
    if (descriptor < 0) return false;
    const bool flushed = fsync(descriptor) == 0;
    close(descriptor);
    if (!flushed) return false;
  }
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return !error;
  fsync(descriptor);
  close(descriptor);
  return !error;
}

std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  for (char* c = name; *c != '\0'; c++) {
    if (*c == '.' || *c == '/') *c = '_';
  }
  return name;
}

// Work folders of this job left by killed runs on this machine (their process is gone).
void remove_stale_work_folders(const fs::path& runs, int index, const std::string& host) {
  const std::string prefix = "." + std::to_string(index) + "." + host + ".";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(runs, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    uint64_t pid = 0;
    if (!parse_number(name.substr(prefix.size()), INT32_MAX, &pid)) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    fs::remove_all(entry.path(), error);
    std::printf("removed the half results of a killed run: %s\n", entry.path().c_str());
  }
}

std::string summary_row(const job_type& job, double seconds) {
  population_census_type census = {};
  get_population_census(&census);
  const mean_body_type body = measure_mean_body();
  char row[512];
  std::snprintf(row, sizeof row, "%d,%s,%s,%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%d,%d,%" PRIu64 ",%" PRIu64
                ",%.6g,%.6g,%.3f",
                job.index, KIND_NAMES[job.kind], criterion_short_name(job.criterion), job.replicate, job.stream,
                job.frames, get_simulation_time(), get_number_of_swimmers(), number_of_food_bits(), census.births,
                census.deaths, body.parts, body.mass, seconds);
  return row;
}

// ---------------------------------------------------------------------------

int plan_sweep(const plan_options_type& options) {
  std::vector<int> kinds, criteria;
  for (const std::string& name : split(options.kinds, ',')) {
    const int kind = kind_from_name(name);
    if (kind < 0) reject_arguments("unknown kind: " + name + " (one of random, neighborhoods, froggies)");
    kinds.push_back(kind);
  }
  for (const std::string& name : split(options.criteria, ',')) {
    const int criterion = criterion_from_name(name);
    if (criterion == 0) reject_arguments("unknown criterion: " + name);
    criteria.push_back(criterion);
  }
  if (options.replicates == 0) reject_arguments("--replicates must be at least 1");
  const uint64_t last_stream = uint64_t{options.first_stream} + options.replicates - 1;
  if (!options.wide_streams && last_stream >= WINDOW_STREAMS) {
    reject_arguments(std::to_string(options.replicates) + " replicates from stream " +
                     std::to_string(options.first_stream) + " need streams up to " + std::to_string(last_stream) +
                     ", but the window's start-up makes only 1000 distinct pools of a kind (streams 0 to 999, "
                     "seeds 0, 10, ... 9990); add --wide-streams to use the runner's wider streams");
  }
  if (last_stream >= ALL_STREAMS) reject_arguments("the streams end at 4294967295");
  const uint64_t num_jobs = uint64_t{kinds.size()} * criteria.size() * options.replicates;
  if (num_jobs > 1000000) reject_arguments("more than a million jobs: " + std::to_string(num_jobs));

  fs::path folder = fs::path(options.folder).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "dir/" names dir
  std::error_code error;
  if (fs::exists(folder, error) || error) {
    reject_arguments(options.folder + " already exists; plan a sweep into a new folder");
  }
  // Replicate r of every setting runs on stream first + r: settings are compared on the same pools' starts.
  std::string table = std::string(JOBS_HEADER) + "\n";
  int index = 0;
  for (const int kind : kinds) {
    for (const int criterion : criteria) {
      for (uint32_t r = 0; r < options.replicates; r++) {
        const uint64_t stream = options.first_stream + uint64_t{r};
        const std::string seed = stream < WINDOW_STREAMS ? std::to_string(stream * 10) : "";
        table += std::to_string(index++) + "," + KIND_NAMES[kind] + "," + criterion_short_name(criterion) + "," +
                 std::to_string(r) + "," + std::to_string(stream) + "," + seed + "," + std::to_string(options.frames) +
                 "\n";
      }
    }
  }
  // The whole folder appears at once: made beside its place, then renamed there.
  const fs::path work = folder.parent_path() / ("." + folder.filename().string() + ".plan." + std::to_string(getpid()));
  std::string reason;
  if (!fs::create_directories(work / "runs", error) || !write_text_atomically(work / JOBS_FILE, table, &reason) ||
      !flush_folder(work) || std::rename(work.c_str(), folder.c_str()) != 0) {
    const std::string why = error ? error.message() : !reason.empty() ? reason : std::strerror(errno);
    fs::remove_all(work, error);
    std::fprintf(stderr, "tidemere-batch: couldn't make the sweep folder %s: %s\n", options.folder.c_str(),
                 why.c_str());
    return EXIT_REFUSED;
  }
  std::printf("planned %d jobs in %s (jobs 0 to %d)\n", index, options.folder.c_str(), index - 1);
  return EXIT_DONE;
}

int run_job(const std::string& folder_name, const job_type& job) {
  const fs::path runs = fs::path(folder_name) / "runs";
  const fs::path done = runs / std::to_string(job.index);
  const fs::path failed = runs / (std::to_string(job.index) + ".failed");
  std::error_code error;
  if (fs::exists(done / "summary.csv", error)) {
    std::printf("job %d is complete already: %s\n", job.index, done.c_str());
    return EXIT_DONE;
  }
  const std::string host = host_name();
  fs::create_directories(runs, error);
  remove_stale_work_folders(runs, job.index, host);
  const fs::path work = runs / ("." + std::to_string(job.index) + "." + host + "." + std::to_string(getpid()));
  fs::remove_all(work, error);
  if (!fs::create_directory(work, error)) {
    std::fprintf(stderr, "tidemere-batch: can't make %s: %s\n", work.c_str(), error.message().c_str());
    return EXIT_REFUSED;
  }

  pool_run_options_type run = {};
  run.kind = static_cast<SwimmerInitialization>(job.kind);
  run.has_stream = true;
  run.stream = job.stream;
  run.frames = job.frames;
  run.criterion = job.criterion;
  run.out = (work / "pool.tdm").string();
  run.stats_csv = (work / "stats.csv").string();
  run.events = (work / "events.csv").string();
  run.bodies_csv = (work / "bodies.csv").string();
  std::printf("job %d: %s pool, criterion %s, replicate %" PRIu32 ", stream %" PRIu32 "\n", job.index,
              KIND_NAMES[job.kind], criterion_short_name(job.criterion), job.replicate, job.stream);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  int result = run_pool(run);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string reason = "the run failed (exit " + std::to_string(result) + ")";
  if (result == EXIT_DONE &&
      (!write_text_atomically(work / "summary.csv", std::string(SUMMARY_HEADER) + "\n" + summary_row(job, seconds) + "\n",
                              &reason) ||
       !flush_folder(work))) {
    result = EXIT_REFUSED;
  }
  if (result == EXIT_DONE && std::rename(work.c_str(), done.c_str()) != 0) {
    if (errno == EEXIST || errno == ENOTEMPTY) {  // another run of the same job finished first
      fs::remove_all(work, error);
      std::printf("job %d was completed meanwhile by another run: %s\n", job.index, done.c_str());
      return EXIT_DONE;
    }
    reason = std::string("can't rename ") + work.c_str() + ": " + std::strerror(errno);
    result = EXIT_REFUSED;
  }
  if (result != EXIT_DONE) {
    fs::remove_all(work, error);
    std::string ignored;
    write_text_atomically(failed, reason + "\n", &ignored);
    std::fprintf(stderr, "tidemere-batch: job %d failed: %s\n", job.index, reason.c_str());
    return EXIT_REFUSED;
  }
  fs::remove(failed, error);
  std::printf("job %d complete: %s\n", job.index, done.c_str());
  return EXIT_DONE;
}

// A distinct colour per setting; dashes tell settings apart once the colours repeat.
const char* const PLOT_COLORS[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b",
                                   "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#000000", "#aec7e8"};
constexpr int NUM_PLOT_COLORS = sizeof(PLOT_COLORS) / sizeof(PLOT_COLORS[0]);

// The gnuplot script, run from the sweep folder. Every name in it is made here from the job
// table's checked fields (numbers, kind and criterion names), never from outside text.
std::string plot_script(const std::vector<job_type>& jobs, const std::vector<int>& complete) {
  std::vector<std::pair<int, int>> settings;  // kind, criterion in order of first appearance
  auto setting_of = [&settings](const job_type& job) {
    for (size_t i = 0; i < settings.size(); i++) {
      if (settings[i] == std::make_pair(job.kind, job.criterion)) return static_cast<int>(i);
    }
    settings.emplace_back(job.kind, job.criterion);
    return static_cast<int>(settings.size() - 1);
  };
  std::string script =
      "set terminal pngcairo size 1200,900 font 'sans,11'\n"
      "set output '.plot.png.tmp'\n"
      "set datafile separator ','\n"
      "set key outside right top\n"
      "set grid\n"
      "set multiplot layout 2,1 title 'Sweep: every run, one colour per setting (kind, criterion)'\n"
      "set xlabel 'time (frames)'\n";
  using column_type = std::pair<int, const char*>;  // in bodies.csv, and its label
  for (const auto& [column, label] : {column_type{2, "living swimbots"}, column_type{4, "mean body mass"}}) {
    script += std::string("set ylabel '") + label + "'\nplot ";
    std::vector<bool> titled(jobs.size(), false);
    bool first = true;
    for (const int index : complete) {
      const job_type& job = jobs[static_cast<size_t>(index)];
      const int setting = setting_of(job);
      const bool title = !titled[static_cast<size_t>(setting)];
      titled[static_cast<size_t>(setting)] = true;
      script += std::string(first ? "" : ", \\\n     ") + "'runs/" + std::to_string(index) +
                "/bodies.csv' skip 1 using 1:" + std::to_string(column) + " with lines lw 1.5 lc rgb '" +
                PLOT_COLORS[setting % NUM_PLOT_COLORS] + "' dt " + std::to_string(1 + setting / NUM_PLOT_COLORS) +
                (title ? std::string(" title '") + KIND_NAMES[job.kind] + ", " + criterion_short_name(job.criterion) +
                             "'"
                       : std::string(" notitle"));
      first = false;
    }
    script += "\n";
  }
  script += "unset multiplot\n";
  return script;
}

// Runs gnuplot on plot.gp in the folder; true when plot.png was made.
bool draw_plot(const fs::path& folder, std::string* reason) {
  const pid_t child = fork();
  if (child < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    char program[] = "gnuplot";
    char script[] = "plot.gp";
    char* const argv[] = {program, script, nullptr};
    execvp(program, argv);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const fs::path drawn = folder / ".plot.png.tmp";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *reason = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "gnuplot is not installed (apt-get install gnuplot-nox)"
                                                               : "gnuplot failed";
    std::error_code error;
    fs::remove(drawn, error);
    return false;
  }
  if (std::rename(drawn.c_str(), (folder / "plot.png").c_str()) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

int collect_sweep(const std::string& folder_name, const std::vector<job_type>& jobs) {
  const fs::path folder(folder_name);
  std::string merged = std::string(SUMMARY_HEADER) + "\n";
  std::vector<int> complete, missing, failed;
  for (const job_type& job : jobs) {
    const fs::path run = folder / "runs" / std::to_string(job.index);
    std::ifstream summary(run / "summary.csv");
    std::string header, row;
    if (summary && std::getline(summary, header) && header == SUMMARY_HEADER && std::getline(summary, row) &&
        row.rfind(std::to_string(job.index) + ",", 0) == 0) {
      merged += row + "\n";
      complete.push_back(job.index);
    } else if (fs::exists(folder / "runs" / (std::to_string(job.index) + ".failed"))) {
      failed.push_back(job.index);
    } else {
      missing.push_back(job.index);
    }
  }
  std::string reason;
  if (!write_text_atomically(folder / "summary.csv", merged, &reason)) {
    std::fprintf(stderr, "tidemere-batch: couldn't write %s/summary.csv: %s\n", folder_name.c_str(), reason.c_str());
    return EXIT_REFUSED;
  }
  std::printf("%zu of %zu jobs complete; their summaries: %s/summary.csv\n", complete.size(), jobs.size(),
              folder_name.c_str());
  int result = EXIT_DONE;
  for (const auto& [list, label] : {std::pair{&missing, "missing"}, std::pair{&failed, "failed"}}) {
    if (list->empty()) continue;
    std::string indices;
    for (const int index : *list) indices += " " + std::to_string(index);
    std::printf("%s (%zu):%s\n", label, list->size(), indices.c_str());
    result = EXIT_REFUSED;
  }
  if (complete.empty()) return result;
  if (!write_text_atomically(folder / "plot.gp", plot_script(jobs, complete), &reason) || !draw_plot(folder, &reason)) {
    std::fprintf(stderr, "tidemere-batch: no plot: %s\n", reason.c_str());
    return EXIT_REFUSED;
  }
  std::printf("plot of population and mean body mass: %s/plot.png\n", folder_name.c_str());
  return result;
}

const char SWEEP_FOOTER[] =
    "A sweep folder: jobs.csv (index, kind, criterion, replicate, stream, seed, frames),\n"
    "runs/INDEX/ for each finished job (pool.tdm, stats.csv, events.csv, bodies.csv,\n"
    "summary.csv), runs/INDEX.failed when a job last failed, and after 'collect'\n"
    "summary.csv and plot.png. Replicate r of every setting runs on stream\n"
    "first + r, so settings start from the same pools; the seed column gives the\n"
    "window's seed of the same pool (none beyond stream 999).\n"
    "Run the jobs with scripts/sweep-parallel.sh DIR or scripts/sweep-slurm.sh DIR.";

}  // namespace

void add_sweep_command(CLI::App* app) {
  CLI::App* sweep = app->add_subcommand("sweep", "Plans, runs and collects many runs: kinds x criteria x replicates.");
  sweep->require_subcommand(1);
  sweep->footer(SWEEP_FOOTER);

  CLI::App* plan = sweep->add_subcommand("plan", "Writes a new sweep folder with its job table.");
  plan->add_option("folder", plan_options.folder, "The sweep folder to make; it must not exist.")
      ->required()
      ->type_name("DIR");
  plan->add_option("--kinds", plan_options.kinds, "Comma-separated pool kinds: random, neighborhoods, froggies.")
      ->type_name("LIST")
      ->default_str("random");
  plan->add_option("--criteria", plan_options.criteria, "Comma-separated mate criteria, as new --criterion takes them.")
      ->type_name("LIST")
      ->default_str("normal");
  add_count_option(plan, "--replicates", &plan_options.replicates, nullptr, "Runs of each setting (default 1).");
  add_count_option(plan, "--frames", &plan_options.frames, nullptr, "Frames each run lasts.")->required();
  add_count_option(plan, "--first-stream", &plan_options.first_stream, nullptr,
                   "The first replicate's stream (default 0); replicate r runs on stream first + r.");
  plan->add_flag("--wide-streams", plan_options.wide_streams,
                 "Allows streams from 1000 on: pools the window's start-up never makes (see new --help).");
  plan->callback([] { choose_command([] { return plan_sweep(plan_options); }); });

  CLI::App* job = sweep->add_subcommand("job", "Runs one job of the table into DIR/runs/INDEX, unless complete.");
  job->add_option("folder", job_options.folder, "The sweep folder.")->required()->type_name("DIR");
  job->add_option_function<std::string>(
         "index",
         [](const std::string& text) {
           uint64_t index = 0;
           if (!parse_number(text, UINT32_MAX, &index)) reject_arguments("a job index is a whole number, not " + text);
           job_options.index = static_cast<uint32_t>(index);
         },
         "The job's index in jobs.csv (0 first), as a Slurm array task id.")
      ->required()
      ->type_name("INDEX");
  job->callback([] {
    std::vector<job_type> jobs;
    std::string reason;
    if (!read_jobs(job_options.folder, &jobs, &reason)) reject_arguments(reason);
    if (job_options.index >= jobs.size()) {
      reject_arguments("job index " + std::to_string(job_options.index) + " is out of range: " + job_options.folder +
                       " has jobs 0 to " + std::to_string(jobs.size() - 1));
    }
    const job_type chosen = jobs[job_options.index];
    choose_command([chosen] { return run_job(job_options.folder, chosen); });
  });

  CLI::App* collect = sweep->add_subcommand(
      "collect", "Merges the finished jobs' summaries into DIR/summary.csv, names the missing and failed jobs "
                 "(exit 1 when any) and plots DIR/plot.png.");
  collect->add_option("folder", collect_folder, "The sweep folder.")->required()->type_name("DIR");
  collect->callback([] {
    std::vector<job_type> jobs;
    std::string reason;
    if (!read_jobs(collect_folder, &jobs, &reason)) reject_arguments(reason);
    choose_command([jobs] { return collect_sweep(collect_folder, jobs); });
  });
}
