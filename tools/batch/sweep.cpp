// sweep plan, job, status and collect: many runs of the same question, one
// job per line of a job table, each run on its own (GNU parallel, a Slurm
// array task, or by hand) and merged at the end.
//
// A sweep folder holds jobs.csv (the table; a column for each varied knob after
// the fixed ones), params.toml (the other knobs), runs/INDEX/ (a finished job:
// job.csv, the table's line it ran; params.toml, every knob it ran with;
// pool.tdm, stats.csv, events.csv, bodies.csv, summary.csv), runs/INDEX.failed
// (why the job last failed) and, after collecting, summary.csv, plot.gp and plot.png.
// A job runs in a folder of its own (runs/.INDEX.HOST.PID) that is renamed to
// runs/INDEX only when every file is written, so a killed job never leaves half
// results. Runs of one job take turns by a lock on runs/.INDEX.lock (flock: it
// ends with the process that holds it, however that process ends); the holder
// may clear whatever other runs of its job left behind.
//
// A sweep folder is data that someone else may have written: every file read
// from it must be a regular file, not a link, and is read to a bound; nothing
// is written through a link, into a FIFO or a device; a knob name or value
// reaches a run only through the knob file's parser; and a job folder whose
// recorded line or knobs differ from the folder's stops the job and the collection.
#include "batch/sweep.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/control.h"
#include "batch/common.h"
#include "batch/lineage_outputs.h"
#include "batch/params.h"
#include "batch/pool_run.h"
#include "io/atomic_file.h"
#include "io/parameter_file.h"
#include "kit/K_randomizer.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/parameters.h"

namespace {

namespace fs = std::filesystem;

// The window's start-up skips (seed mod 10000) / 10 draws: streams 0 to 999, the pool of stream N
// being that of seed 10 N. Window streams lie one draw apart, so replicate r + 1 replays replicate
// r's draws shifted by one; by default replicates are spread over the stream's whole period instead.
constexpr uint64_t WINDOW_STREAMS = 1000;
constexpr uint64_t ALL_STREAMS = K_RANDOM_PERIOD;

const char JOBS_FILE[] = "jobs.csv";
const char PARAMS_FILE[] = "params.toml";  // the sweep's: the knobs under the varied ones; a job's: all it ran with
// Each followed by a column for each varied knob.
const char JOBS_HEADER[] = "index,kind,criterion,replicate,stream,seed,frames";
const char SUMMARY_HEADER_START[] = "index,kind,criterion,replicate,stream,frames";
const char SUMMARY_HEADER_END[] =
    ",time,swimbots,food_bits,births_by_mating,deaths,mean_parts,mean_mass,seconds,"
    "phylogenetic_diversity,mean_pairwise_distance,common_ancestor_depth";
constexpr int FIXED_JOB_FIELDS = 7;
// A knob's value as jobs.csv may hold it: a plain decimal number or a lower-case name.
constexpr size_t LONGEST_KNOB_VALUE = 32;

const char* const KIND_NAMES[] = {"random", "neighborhoods", "froggies"};  // by SwimmerInitialization
constexpr int NUM_KINDS = 3;

struct job_type {
  std::string line;  // as jobs.csv has it
  int index;
  int kind;  // SwimmerInitialization
  int criterion;
  uint32_t replicate;
  uint32_t stream;
  uint32_t frames;
  std::vector<std::string> values;  // the varied knobs', as jobs.csv has them
};

// The knobs of the sweep last read: those its jobs vary (jobs.csv's columns after frames,
// as parameter indices) and the values of all others (its params.toml, or the defaults).
struct sweep_knobs_type {
  std::vector<int> varied;
  parameters_type base;
} sweep_knobs;

struct plan_options_type {
  std::string folder;
  std::string kinds = "random";
  std::string criteria;
  bool criteria_given = false;  // else the attraction_criterion knob's, normal by default
  uint32_t replicates = 1;
  uint32_t frames = 0;
  uint32_t first_stream = 0;
  bool window_streams = false;
  bool wide_streams = false;
  std::vector<std::string> vary;  // NAME=V1,V2,...
  parameter_options_type parameters;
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

// A knob's value in a job table: a decimal number (-12, 0.005, 2.5e-3) or a name of lower-case
// words joined by dashes (a criterion), short enough for a column. What the knob accepts is
// for the knob file's parser to say; this only keeps the text harmless.
bool knob_value_is_plain(const std::string& value) {
  if (value.empty() || value.size() > LONGEST_KNOB_VALUE) return false;
  if (value[0] >= 'a' && value[0] <= 'z') {
    for (size_t i = 0; i < value.size(); i++) {
      const char c = value[i];
      if (!(c >= 'a' && c <= 'z') && !(c == '-' && i + 1 < value.size() && value[i - 1] != '-')) return false;
    }
    return true;
  }
  size_t i = value[0] == '-' ? 1 : 0;
  auto digits = [&value, &i] {
    const size_t start = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') i++;
    return i > start;
  };
  if (!digits()) return false;
  if (i < value.size() && value[i] == '.' && (++i, !digits())) return false;
  if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
    i++;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) i++;
    if (!digits()) return false;
  }
  return i == value.size();
}

// The knob `index` set to `value` over *parameters; false with the reason (the parser's: knob, range, type).
bool set_knob(int index, const std::string& value, parameters_type* parameters, std::string* reason) {
  if (!knob_value_is_plain(value)) {
    *reason = std::string("knob ") + parameter_description(index).name + ": '" + value.substr(0, 40) +
              "' is neither a plain number nor a name";
    return false;
  }
  return apply_parameter_setting(std::string(parameter_description(index).name) + "=" + value, parameters, reason);
}

// ",name,name" for the varied knobs: the columns after the fixed ones.
std::string knob_columns() {
  std::string columns;
  for (const int index : sweep_knobs.varied) columns += std::string(",") + parameter_description(index).name;
  return columns;
}

std::string summary_header() { return SUMMARY_HEADER_START + knob_columns() + SUMMARY_HEADER_END; }

// Every knob a job runs with: the sweep's, then its own values of the varied ones, and its criterion.
parameters_type job_parameters(const job_type& job) {
  parameters_type parameters = sweep_knobs.base;
  std::string ignored;
  for (size_t k = 0; k < job.values.size(); k++) set_knob(sweep_knobs.varied[k], job.values[k], &parameters, &ignored);
  parameters.attraction_criterion = job.criterion;
  return parameters;
}

// The most a file of the folder may hold: a table of a million jobs, a job's summary line.
constexpr size_t LARGEST_JOB_TABLE = size_t{128} << 20;
constexpr size_t LARGEST_SUMMARY = 64 << 10;
constexpr size_t LARGEST_PARAMS = 64 << 10;
constexpr size_t LARGEST_PLOT = size_t{64} << 20;

enum read_result_type { READ_DONE, READ_MISSING, READ_REFUSED };

// Reads a whole file of the sweep folder, up to `limit` bytes. Only a regular
// file that is not a link is read: a FIFO would block, a device read without
// end, and a link could lead out of the folder.
read_result_type read_folder_file(const fs::path& name, size_t limit, std::string* text, std::string* reason) {
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return READ_MISSING;
    *reason = name.string() + (errno == ELOOP ? " is a link; a sweep folder holds only the runner's files"
                                              : std::string(": ") + std::strerror(errno));
    return READ_REFUSED;
  }
  struct stat status {};
  read_result_type result = READ_DONE;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    *reason = name.string() + " is not a regular file (a FIFO, device or folder); a sweep folder holds only the "
                              "runner's files";
    result = READ_REFUSED;
  } else if (static_cast<uint64_t>(status.st_size) > limit) {
    *reason = name.string() + " is larger than such a file can be (" + std::to_string(status.st_size) + " bytes)";
    result = READ_REFUSED;
  } else {
    text->clear();
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        *reason = name.string() + ": " + std::strerror(errno);
        result = READ_REFUSED;
        break;
      }
      if (got == 0) break;
      text->append(buffer, static_cast<size_t>(got));
      if (text->size() > limit) {  // it grew while being read
        *reason = name.string() + " is larger than such a file can be";
        result = READ_REFUSED;
        break;
      }
    }
  }
  ::close(descriptor);
  return result;
}

// A path the folder may have: absent, or of the kind `directory` asks for, and not a link.
bool folder_entry_is_sound(const fs::path& name, bool directory, std::string* reason) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return errno == ENOENT;
  if (directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) return true;
  *reason = name.string() + " is " + (S_ISLNK(status.st_mode) ? "a link" : "not a " + std::string(directory ? "folder" : "regular file")) +
            "; a sweep folder holds only the runner's files";
  return false;
}

// Reads the varied knobs' names from the header's end and the other knobs from the
// folder's params.toml (the defaults when it has none) into sweep_knobs.
bool read_sweep_knobs(const std::string& folder, const std::string& header, std::string* reason) {
  sweep_knobs = {};
  if (header.size() > std::strlen(JOBS_HEADER)) {
    const std::vector<std::string> names = split(header.substr(std::strlen(JOBS_HEADER) + 1), ',');
    for (const std::string& name : names) {
      const int index = name.size() <= 64 ? parameter_index(name.c_str()) : -1;
      if (index < 0 || std::count(sweep_knobs.varied.begin(), sweep_knobs.varied.end(), index) != 0) {
        *reason = folder + "/" + JOBS_FILE + ": '" + name.substr(0, 64) + "' in its header is " +
                  (index < 0 ? "not a knob ('tidemere-batch params' lists them)" : "named twice");
        return false;
      }
      sweep_knobs.varied.push_back(index);
    }
  }
  const fs::path name = fs::path(folder) / PARAMS_FILE;
  std::string text;
  const read_result_type read = read_folder_file(name, LARGEST_PARAMS, &text, reason);
  if (read == READ_REFUSED) return false;
  std::string error;
  if (read == READ_DONE && !parse_parameter_text(text, name.string(), &sweep_knobs.base, &error)) {
    *reason = "the sweep's knobs are refused: " + error;
    return false;
  }
  return true;
}

// Reads and checks the job table and the sweep's knobs; on failure the reason says what is wrong.
bool read_jobs(const std::string& folder, std::vector<job_type>* jobs, std::string* reason) {
  std::string table;
  const read_result_type read = read_folder_file(fs::path(folder) / JOBS_FILE, LARGEST_JOB_TABLE, &table, reason);
  if (read == READ_MISSING) {
    *reason = folder + " is not a sweep folder (it has no " + JOBS_FILE + "; make one with 'sweep plan')";
    return false;
  }
  if (read == READ_REFUSED) return false;
  std::istringstream in(table);
  std::string line;
  if (!std::getline(in, line) || line.compare(0, std::strlen(JOBS_HEADER), JOBS_HEADER) != 0 ||
      (line.size() > std::strlen(JOBS_HEADER) && line[std::strlen(JOBS_HEADER)] != ',')) {
    *reason = folder + " is not a sweep folder (" + JOBS_FILE + " lacks the job table's header)";
    return false;
  }
  if (!read_sweep_knobs(folder, line, reason)) return false;
  const size_t fields = FIXED_JOB_FIELDS + sweep_knobs.varied.size();
  for (int row = 0; std::getline(in, line); row++) {
    const std::vector<std::string> f = split(line, ',');
    uint64_t index = 0, replicate = 0, stream = 0, frames = 0;
    job_type job = {};
    const bool valid = f.size() == fields && parse_number(f[0], INT32_MAX, &index) && static_cast<int>(index) == row &&
                       (job.kind = kind_from_name(f[1])) >= 0 && (job.criterion = criterion_from_name(f[2])) != 0 &&
                       parse_number(f[3], UINT32_MAX, &replicate) && parse_number(f[4], UINT32_MAX, &stream) &&
                       parse_number(f[6], UINT32_MAX, &frames);
    std::string why;
    parameters_type check = sweep_knobs.base;
    for (size_t k = 0; valid && k < sweep_knobs.varied.size() && why.empty(); k++) {
      set_knob(sweep_knobs.varied[k], f[FIXED_JOB_FIELDS + k], &check, &why);
    }
    if (!valid || !why.empty()) {
      *reason = folder + "/" + JOBS_FILE + ", line " + std::to_string(row + 2) + " is not a job" +
                (why.empty() ? "" : " (" + why + ")") + ": " + line.substr(0, 300);
      return false;
    }
    job.line = line;
    job.index = row;
    job.replicate = static_cast<uint32_t>(replicate);
    job.stream = static_cast<uint32_t>(stream);
    job.frames = static_cast<uint32_t>(frames);
    job.values.assign(f.begin() + FIXED_JOB_FIELDS, f.end());
    jobs->push_back(job);
  }
  if (jobs->empty()) {
    *reason = folder + "/" + JOBS_FILE + " lists no jobs";
    return false;
  }
  return true;
}

// Never through a link or over anything but a regular file of the folder.
bool write_text_atomically(const fs::path& name, const std::string& text, std::string* reason) {
  if (!folder_entry_is_sound(name, false, reason)) return false;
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

// What a job folder holds, as far as it can be trusted.
enum job_state_type {
  JOB_ABSENT,      // no runs/INDEX
  JOB_COMPLETE,    // its summary, of this very job
  JOB_UNFINISHED,  // a folder without a whole summary
  JOB_MISMATCH,    // it ran another line than jobs.csv has now
  JOB_REFUSED      // a link, FIFO, device or oversized file where the runner's files belong
};

std::string job_summary_prefix(const job_type& job) {
  std::string prefix = std::to_string(job.index) + "," + KIND_NAMES[job.kind] + "," +
                       criterion_short_name(job.criterion) + "," + std::to_string(job.replicate) + "," +
                       std::to_string(job.stream) + "," + std::to_string(job.frames) + ",";
  for (const std::string& value : job.values) prefix += value + ",";
  return prefix;
}

std::string job_record(const job_type& job) {
  return std::string(JOBS_HEADER) + knob_columns() + "\n" + job.line + "\n";
}

// Line `number` (0 first) of a text, at most `most` bytes of it.
std::string line_of(const std::string& text, int number, size_t most = LARGEST_SUMMARY) {
  size_t begin = 0;
  for (int n = 0; n < number; n++) {
    begin = text.find('\n', begin);
    if (begin == std::string::npos) return "";
    begin++;
  }
  const size_t end = std::min(text.find('\n', begin), text.size());
  return text.substr(begin, std::min(end - begin, most));
}

std::string mismatch(const job_type& job, const fs::path& done, const std::string& ran) {
  return "job " + std::to_string(job.index) + " of jobs.csv (" + job.line + ") differs from what " + done.string() +
         " ran (" + ran + "): jobs.csv was changed after the job ran; plan a new sweep for new settings";
}

// Looks at runs/INDEX; for a complete job, *row is its summary line.
job_state_type look_at_job_folder(const fs::path& runs, const job_type& job, std::string* row, std::string* reason) {
  const fs::path done = runs / std::to_string(job.index);
  struct stat status {};
  if (::lstat(done.c_str(), &status) != 0) return JOB_ABSENT;
  if (!folder_entry_is_sound(done, true, reason)) return JOB_REFUSED;
  std::string text;
  const read_result_type record = read_folder_file(done / "job.csv", LARGEST_SUMMARY, &text, reason);
  if (record == READ_REFUSED) return JOB_REFUSED;
  if (record == READ_DONE && text != job_record(job)) {
    *reason = mismatch(job, done, line_of(text, 1, 200));
    return JOB_MISMATCH;
  }
  const read_result_type summary = read_folder_file(done / "summary.csv", LARGEST_SUMMARY, &text, reason);
  if (summary == READ_REFUSED) return JOB_REFUSED;
  if (summary == READ_MISSING) return JOB_UNFINISHED;
  if (line_of(text, 0) != summary_header() || line_of(text, 1).empty()) return JOB_UNFINISHED;
  *row = line_of(text, 1);
  // Folders made before job.csv was recorded still carry the job's settings in their summary.
  const std::string settings = job_summary_prefix(job);
  if (row->compare(0, settings.size(), settings) != 0) {
    *reason = mismatch(job, done, "index to frames " + row->substr(0, std::min(row->size(), settings.size())));
    return JOB_MISMATCH;
  }
  // The knobs it ran with (folders made before knobs were recorded ran with the defaults).
  const read_result_type knobs = read_folder_file(done / PARAMS_FILE, LARGEST_PARAMS, &text, reason);
  if (knobs == READ_REFUSED) return JOB_REFUSED;
  parameters_type parameters = job_parameters(job);
  const bool same = knobs == READ_DONE ? text == parameter_file_text(parameters)
                                       : (parameters.attraction_criterion = parameters_type{}.attraction_criterion,
                                          parameters_are_default(parameters));
  if (!same) {
    *reason = "job " + std::to_string(job.index) + " ran with other knobs (" + (done / PARAMS_FILE).string() +
              ") than the sweep's " + PARAMS_FILE + " and " + JOBS_FILE + " give now: the sweep's knobs were "
              "changed after the job ran; plan a new sweep for new settings";
    return JOB_MISMATCH;
  }
  return JOB_COMPLETE;
}

// Takes the job's lock, waiting while another run holds it; a descriptor to
// close when done, or -1 with the reason.
int lock_job(const fs::path& runs, int index, std::string* reason) {
  const fs::path name = runs / (std::to_string(index) + ".lock");
  const int lock = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (lock < 0) {
    *reason = name.string() + (errno == ELOOP ? " is a link; a sweep folder holds only the runner's files"
                                              : std::string(": ") + std::strerror(errno));
    return -1;
  }
  struct stat status {};
  if (::fstat(lock, &status) != 0 || !S_ISREG(status.st_mode)) {
    *reason = name.string() + " is not a regular file to lock; a sweep folder holds only the runner's files";
    ::close(lock);
    return -1;
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) == 0) return lock;
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
    // A file system without locks (some cluster mounts): the job runs as it did before there were turns.
    std::fprintf(stderr, "tidemere-batch: warning: %s can't be locked here (%s); runs of job %d do not take turns\n",
                 name.c_str(), std::strerror(errno), index);
    return lock;
  }
  std::printf("job %d is running in another process; waiting for it\n", index);
  std::fflush(stdout);
  int locked;
  while ((locked = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked == 0) return lock;
  *reason = "can't lock " + name.string() + ": " + std::strerror(errno);
  ::close(lock);
  return -1;
}

// With the job's lock held no other run of it is under way: whatever its runs
// left (work folders of killed runs on any machine, a job folder without its
// summary) is cleared.
void clear_leftovers(const fs::path& runs, int index, job_state_type state) {
  std::error_code error;
  if (state == JOB_UNFINISHED) {
    const fs::path done = runs / std::to_string(index);
    fs::remove_all(done, error);
    std::printf("removed %s, a job folder without its summary\n", done.c_str());
  }
  const std::string prefix = "." + std::to_string(index) + ".";
  for (const fs::directory_entry& entry : fs::directory_iterator(runs, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    fs::remove_all(entry.path(), error);
    std::printf("removed the half results of a killed run: %s\n", entry.path().c_str());
  }
}

std::string summary_row(const job_type& job, double seconds, const fs::path& saved_pool) {
  population_census_type census = {};
  get_population_census(&census);
  const mean_body_type body = measure_mean_body();
  char row[512];
  std::snprintf(row, sizeof row, "%" PRIu32 ",%d,%d,%" PRIu64 ",%" PRIu64 ",%.6g,%.6g,%.3f", get_simulation_time(),
                get_number_of_swimmers(), number_of_food_bits(), census.births, census.deaths, body.parts, body.mass,
                seconds);
  return job_summary_prefix(job) + row + ("," + phylogeny_summary_values(saved_pool.string(), get_simulation_time()));
}

// ---------------------------------------------------------------------------

// The knob axes of --vary NAME=V1,V2,...: each name a knob, once; each value one the knob takes,
// in plain text (a number or a name), once. Refuses the command line otherwise.
void read_knob_axes(const std::vector<std::string>& axes, const parameters_type& base, std::vector<int>* knobs,
                    std::vector<std::vector<std::string>>* values) {
  for (const std::string& axis : axes) {
    const size_t equals = axis.find('=');
    const std::string name = axis.substr(0, equals);
    const int index = parameter_index(name.c_str());
    if (equals == std::string::npos || index < 0) {
      reject_arguments("--vary " + axis + ": " +
                       (equals == std::string::npos ? "NAME=V1,V2,... is wanted"
                                                    : "no knob is named " + name + " ('tidemere-batch params' lists them)"));
    }
    if (index == parameter_index("attraction_criterion")) {
      reject_arguments("--vary " + axis + ": the mate criterion is varied with --criteria");
    }
    if (std::count(knobs->begin(), knobs->end(), index) != 0) reject_arguments("--vary names " + name + " twice");
    std::vector<std::string> list = split(axis.substr(equals + 1), ',');
    if (list.empty()) reject_arguments("--vary " + axis + ": at least one value is wanted");
    for (size_t v = 0; v < list.size(); v++) {
      parameters_type check = base;
      std::string reason;
      if (!set_knob(index, list[v], &check, &reason)) reject_arguments("--vary " + axis.substr(0, 200) + ": " + reason);
      if (std::count(list.begin(), list.begin() + static_cast<long>(v), list[v]) != 0) {
        reject_arguments("--vary " + axis + ": " + list[v] + " is listed twice");
      }
    }
    knobs->push_back(index);
    values->push_back(list);
  }
}

int plan_sweep(const plan_options_type& options) {
  parameters_type base;
  std::string refused;
  if (!apply_parameter_options(options.parameters, &base, &refused)) reject_arguments(refused);
  std::vector<int> varied;
  std::vector<std::vector<std::string>> axes;
  read_knob_axes(options.vary, base, &varied, &axes);
  std::vector<int> kinds, criteria;
  for (const std::string& name : split(options.kinds, ',')) {
    const int kind = kind_from_name(name);
    if (kind < 0) reject_arguments("unknown kind: " + name + " (one of random, neighborhoods, froggies)");
    kinds.push_back(kind);
  }
  const std::string criteria_names =
      options.criteria_given ? options.criteria : std::string(criterion_short_name(base.attraction_criterion));
  for (const std::string& name : split(criteria_names, ',')) {
    const int criterion = criterion_from_name(name);
    if (criterion == 0) reject_arguments("unknown criterion: " + name);
    criteria.push_back(criterion);
  }
  if (kinds.empty()) reject_arguments("--kinds needs at least one kind (random, neighborhoods, froggies)");
  if (criteria.empty()) reject_arguments("--criteria needs at least one criterion");
  if (options.replicates == 0) reject_arguments("--replicates must be at least 1");
  if (options.first_stream >= ALL_STREAMS) {
    reject_arguments("--first-stream must be below 2147483648: the stream's draws repeat after 2^31, so stream " +
                     std::to_string(options.first_stream) + " is stream " +
                     std::to_string(options.first_stream - ALL_STREAMS));
  }
  const uint64_t last_stream = uint64_t{options.first_stream} + options.replicates - 1;
  if (options.window_streams && !options.wide_streams && last_stream >= WINDOW_STREAMS) {
    reject_arguments(std::to_string(options.replicates) + " replicates from stream " +
                     std::to_string(options.first_stream) + " need streams up to " + std::to_string(last_stream) +
                     ", but the window's start-up makes only 1000 distinct pools of a kind (streams 0 to 999, "
                     "seeds 0, 10, ... 9990); add --wide-streams to go on one draw apart beyond them, or leave out "
                     "--window-streams to spread the replicates over the whole stream");
  }
  if (options.window_streams && last_stream >= ALL_STREAMS) {
    reject_arguments("the streams end at 2147483647 (the stream's draws repeat after 2^31)");
  }
  uint64_t num_jobs = uint64_t{kinds.size()} * criteria.size() * options.replicates;
  for (const std::vector<std::string>& axis : axes) num_jobs = std::min<uint64_t>(num_jobs * axis.size(), 1000001);
  if (num_jobs > 1000000) reject_arguments("more than a million jobs: " + std::to_string(num_jobs));

  fs::path folder = fs::path(options.folder).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "dir/" names dir
  std::error_code error;
  if (fs::exists(folder, error) || error) {
    reject_arguments(options.folder + " already exists; plan a sweep into a new folder");
  }
  // Replicate r of every setting runs on the same stream: settings are compared on the same pools' starts.
  const uint64_t spacing = options.window_streams ? 1 : K_spread_stream_spacing(options.replicates);
  sweep_knobs.varied = varied;
  std::string table = std::string(JOBS_HEADER) + knob_columns() + "\n";
  // Knob settings in order, the first axis varying slowest.
  size_t settings = 1;
  for (const std::vector<std::string>& axis : axes) settings *= axis.size();
  int index = 0;
  for (const int kind : kinds) {
    for (const int criterion : criteria) {
      for (size_t setting = 0; setting < settings; setting++) {
        std::string values;
        for (size_t a = axes.size(), rest = setting; a-- > 0; rest /= axes[a].size()) {
          values = "," + axes[a][rest % axes[a].size()] + values;
        }
        for (uint32_t r = 0; r < options.replicates; r++) {
          const uint64_t stream = options.window_streams ? options.first_stream + uint64_t{r}
                                                         : K_spread_stream(options.first_stream, r, options.replicates);
          const std::string seed = stream < WINDOW_STREAMS ? std::to_string(stream * 10) : "";
          table += std::to_string(index++) + "," + KIND_NAMES[kind] + "," + criterion_short_name(criterion) + "," +
                   std::to_string(r) + "," + std::to_string(stream) + "," + seed + "," +
                   std::to_string(options.frames) + values + "\n";
        }
      }
    }
  }
  // The whole folder appears at once: made beside its place, then renamed there.
  const fs::path work = folder.parent_path() / ("." + folder.filename().string() + ".plan." + std::to_string(getpid()));
  std::string reason;
  if (!fs::create_directories(work / "runs", error) || !write_text_atomically(work / JOBS_FILE, table, &reason) ||
      !write_text_atomically(work / PARAMS_FILE, parameter_file_text(base), &reason) || !flush_folder(work) || std::rename(work.c_str(), folder.c_str()) != 0) {
    const std::string why = error ? error.message() : !reason.empty() ? reason : std::strerror(errno);
    fs::remove_all(work, error);
    std::fprintf(stderr, "tidemere-batch: couldn't make the sweep folder %s: %s\n", options.folder.c_str(),
                 why.c_str());
    return EXIT_REFUSED;
  }
  std::printf("planned %d jobs in %s (jobs 0 to %d)\n", index, options.folder.c_str(), index - 1);
  if (options.replicates > 1) {
    std::printf("replicates start %" PRIu64 " draws apart%s\n", spacing,
                options.window_streams ? " (the window's streams)" : "");
  }
  return EXIT_DONE;
}

int run_job(const std::string& folder_name, const job_type& job) {
  const fs::path runs = fs::path(folder_name) / "runs";
  const fs::path done = runs / std::to_string(job.index);
  const fs::path failed = runs / (std::to_string(job.index) + ".failed");
  std::error_code error;
  std::string refused;
  if (!folder_entry_is_sound(runs, true, &refused)) {
    std::fprintf(stderr, "tidemere-batch: %s\n", refused.c_str());
    return EXIT_REFUSED;
  }
  std::string row;
  // A complete job needs no lock (its folder never changes again), so a sweep on a read-only disk still answers.
  if (look_at_job_folder(runs, job, &row, &refused) == JOB_COMPLETE) {
    std::printf("job %d is complete already: %s\n", job.index, done.c_str());
    return EXIT_DONE;
  }
  fs::create_directories(runs, error);
  const int lock = lock_job(runs, job.index, &refused);
  if (lock < 0) {
    std::fprintf(stderr, "tidemere-batch: %s\n", refused.c_str());
    return EXIT_REFUSED;
  }
  const job_state_type state = look_at_job_folder(runs, job, &row, &refused);
  if (state == JOB_COMPLETE) {
    std::printf("job %d is complete already: %s\n", job.index, done.c_str());
    ::close(lock);
    return EXIT_DONE;
  }
  if (state == JOB_MISMATCH || state == JOB_REFUSED) {
    std::fprintf(stderr, "tidemere-batch: %s\n", refused.c_str());
    ::close(lock);
    return EXIT_REFUSED;
  }
  clear_leftovers(runs, job.index, state);
  const fs::path work = runs / ("." + std::to_string(job.index) + "." + host_name() + "." + std::to_string(getpid()));
  if (!fs::create_directory(work, error)) {
    std::fprintf(stderr, "tidemere-batch: can't make %s: %s\n", work.c_str(), error.message().c_str());
    ::close(lock);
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
  // The job folder keeps every knob it ran with; the run reads them from there.
  run.parameters.file = (work / PARAMS_FILE).string();
  const parameters_type parameters = job_parameters(job);
  const std::string custom = custom_parameters_text(parameters);
  std::printf("job %d: %s pool, criterion %s, replicate %" PRIu32 ", stream %" PRIu32 ", knobs %s\n", job.index,
              KIND_NAMES[job.kind], criterion_short_name(job.criterion), job.replicate, job.stream,
              custom.empty() ? "default" : custom.c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  std::string reason;
  int result = write_text_atomically(work / "job.csv", job_record(job), &reason) &&
                       write_text_atomically(work / PARAMS_FILE, parameter_file_text(parameters), &reason)
                   ? run_pool(run)
                   : EXIT_REFUSED;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (reason.empty()) reason = "the run failed (exit " + std::to_string(result) + ")";
  if (result == EXIT_DONE &&
      (!write_text_atomically(work / "summary.csv", summary_header() + "\n" + summary_row(job, seconds, run.out) + "\n",
                              &reason) ||
       !flush_folder(work))) {
    result = EXIT_REFUSED;
  }
  // Under the lock nothing else makes runs/INDEX, so the rename finds the place free.
  if (result == EXIT_DONE && std::rename(work.c_str(), done.c_str()) != 0) {
    reason = std::string("can't rename ") + work.c_str() + ": " + std::strerror(errno);
    result = EXIT_REFUSED;
  }
  if (result != EXIT_DONE) {
    fs::remove_all(work, error);
    std::string ignored;
    write_text_atomically(failed, reason + "\n", &ignored);
    std::fprintf(stderr, "tidemere-batch: job %d failed: %s\n", job.index, reason.c_str());
    ::close(lock);
    return EXIT_REFUSED;
  }
  fs::remove(failed, error);
  std::printf("job %d complete: %s\n", job.index, done.c_str());
  ::close(lock);
  return EXIT_DONE;
}

// A distinct colour per setting; dashes tell settings apart once the colours repeat.
const char* const PLOT_COLORS[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b",
                                   "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#000000", "#aec7e8"};
constexpr int NUM_PLOT_COLORS = sizeof(PLOT_COLORS) / sizeof(PLOT_COLORS[0]);

// The columns of bodies.csv the plot draws, and their labels.
constexpr int NUM_PLOTTED = 2;
const int PLOTTED_COLUMNS[NUM_PLOTTED] = {1, 3};  // 0 first (time): swimbots, mean_mass
const char* const PLOTTED_LABELS[NUM_PLOTTED] = {"living swimbots", "mean body mass"};

// One setting's replicates sample by sample: the mean and the lowest and highest replicate.
struct band_sample_type {
  double time;
  double mean[NUM_PLOTTED];
  double low[NUM_PLOTTED];
  double high[NUM_PLOTTED];
};
struct setting_band_type {
  std::vector<std::string> setting;  // kind, criterion, knob=value: from the job table's checked fields only
  std::string label;                 // the parts of the setting that differ between the sweep's settings
  int replicates = 0;
  std::vector<band_sample_type> samples;
};

std::vector<std::string> setting_of(const job_type& job) {
  std::vector<std::string> setting = {KIND_NAMES[job.kind], criterion_short_name(job.criterion)};
  for (size_t k = 0; k < job.values.size(); k++) {
    setting.push_back(std::string(parameter_description(sweep_knobs.varied[k]).name) + "=" + job.values[k]);
  }
  return setting;
}

// Names each band by what tells its setting apart from the others ("all runs" when nothing does).
void label_bands(std::vector<setting_band_type>* bands) {
  for (setting_band_type& band : *bands) {
    for (size_t part = 0; part < band.setting.size(); part++) {
      const bool differs = std::any_of(bands->begin(), bands->end(), [&band, part](const setting_band_type& other) {
        return other.setting[part] != band.setting[part];
      });
      if (differs) band.label += (band.label.empty() ? "" : ", ") + band.setting[part];
    }
    if (band.label.empty()) band.label = "all runs";
  }
}

// Reads the complete jobs' bodies.csv and folds the replicates of each setting into bands. Samples
// are matched by time; a replicate with fewer samples shortens its setting's band to the common part.
bool gather_bands(const fs::path& folder, const std::vector<job_type>& jobs, const std::vector<int>& complete,
                  std::vector<setting_band_type>* bands, std::string* reason) {
  std::string text;
  for (const int index : complete) {
    const job_type& job = jobs[static_cast<size_t>(index)];
    const fs::path name = folder / "runs" / std::to_string(index) / "bodies.csv";
    const read_result_type read = read_folder_file(name, LARGEST_PLOT, &text, reason);
    if (read != READ_DONE) {
      if (read == READ_MISSING) *reason = name.string() + " is missing";
      return false;
    }
    const std::vector<std::string> setting = setting_of(job);
    auto band = std::find_if(bands->begin(), bands->end(),
                             [&setting](const setting_band_type& b) { return b.setting == setting; });
    if (band == bands->end()) {
      bands->push_back({setting, "", 0, {}});
      band = bands->end() - 1;
    }
    const bool first = band->replicates == 0;
    band->replicates++;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the header
    size_t row = 0;
    for (; std::getline(in, line) && (first || row < band->samples.size()); row++) {
      double values[5] = {};
      if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &values[0], &values[1], &values[2], &values[3],
                      &values[4]) != 5) {
        *reason = name.string() + ", line " + std::to_string(row + 2) + " is not a sample: " + line.substr(0, 200);
        return false;
      }
      if (first) band->samples.push_back({values[0], {}, {}, {}});
      band_sample_type& sample = band->samples[row];
      if (sample.time != values[0]) break;
      for (int c = 0; c < NUM_PLOTTED; c++) {
        const double v = values[PLOTTED_COLUMNS[c]];
        sample.mean[c] += v;
        sample.low[c] = first ? v : std::min(sample.low[c], v);
        sample.high[c] = first ? v : std::max(sample.high[c], v);
      }
    }
    band->samples.resize(std::min(band->samples.size(), row));
  }
  for (setting_band_type& band : *bands) {
    for (band_sample_type& sample : band.samples) {
      for (double& mean : sample.mean) mean /= band.replicates;
    }
  }
  label_bands(bands);
  return true;
}

// The gnuplot script, run from the sweep folder. It carries its data (one block per setting), so
// plot.gp draws the picture again on its own. Every name in it is made here from the job table's
// checked fields, never from outside text.
std::string plot_script(const std::vector<setting_band_type>& bands, const std::string& picture) {
  int most = 0, fewest = INT32_MAX;
  for (const setting_band_type& band : bands) {
    most = std::max(most, band.replicates);
    fewest = std::min(fewest, band.replicates);
  }
  const std::string replicates =
      fewest == most ? std::to_string(most) : std::to_string(fewest) + " to " + std::to_string(most);
  std::string script =
      "set terminal pngcairo noenhanced size 1200,900 font 'sans,11'\n"  // names keep their underscores
      "set output '" + picture + "'\n"
      "set datafile separator ','\n"
      "set key outside right top\n"
      "set grid\n"
      "set style fill transparent solid 0.18 noborder\n";
  char number[160];
  for (size_t s = 0; s < bands.size(); s++) {
    script += "$setting" + std::to_string(s) + " << EOD\n";
    for (const band_sample_type& sample : bands[s].samples) {
      std::snprintf(number, sizeof number, "%.9g", sample.time);
      script += number;
      for (int c = 0; c < NUM_PLOTTED; c++) {
        std::snprintf(number, sizeof number, ",%.6g,%.6g,%.6g", sample.mean[c], sample.low[c], sample.high[c]);
        script += number;
      }
      script += "\n";
    }
    script += "EOD\n";
  }
  script += "set multiplot layout 2,1 title 'Sweep: the mean of each setting''s " + replicates +
            " replicates; the band runs from the lowest to the highest replicate'\n"
            "set xlabel 'time (frames)'\n";
  for (int c = 0; c < NUM_PLOTTED; c++) {
    script += std::string("set ylabel '") + PLOTTED_LABELS[c] + "'\nplot ";
    const std::string mean = std::to_string(2 + 3 * c);
    const std::string low = std::to_string(3 + 3 * c);
    const std::string high = std::to_string(4 + 3 * c);
    for (size_t s = 0; s < bands.size(); s++) {
      const std::string color = std::string("lc rgb '") + PLOT_COLORS[s % NUM_PLOT_COLORS] + "'";
      const std::string data = "$setting" + std::to_string(s);
      script += std::string(s == 0 ? "" : ", \\\n     ") + data + " using 1:" + low + ":" + high +
                " with filledcurves " + color + " notitle, \\\n     " + data + " using 1:" + mean +
                " with lines lw 2 " + color + " dt " + std::to_string(1 + static_cast<int>(s) / NUM_PLOT_COLORS) +
                " title '" + bands[s].label + "'";
    }
    script += "\n";
  }
  script += "unset multiplot\n";
  return script;
}

// A whole PNG: its signature first and its IEND chunk last (gnuplot does not
// report a write that failed part way, so the picture itself is the proof).
bool is_whole_png(const std::string& bytes) {
  static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
  static const char END[] = "\0\0\0\0IEND\xae\x42\x60\x82";
  constexpr size_t SIGNATURE_BYTES = sizeof SIGNATURE - 1;
  constexpr size_t END_BYTES = sizeof END - 1;
  return bytes.size() >= SIGNATURE_BYTES + END_BYTES && bytes.compare(0, SIGNATURE_BYTES, SIGNATURE, SIGNATURE_BYTES) == 0 &&
         bytes.compare(bytes.size() - END_BYTES, END_BYTES, END, END_BYTES) == 0;
}

// Runs gnuplot on `script` (a name in the folder); false with the reason when it failed.
bool run_gnuplot(const fs::path& folder, const std::string& script, std::string* reason) {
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
    std::string script_name = script;
    char* const argv[] = {program, script_name.data(), nullptr};
    execvp(program, argv);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *reason = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "gnuplot is not installed (apt-get install gnuplot-nox)"
                                                             : "gnuplot failed";
  return false;
}

// Draws plot.png: gnuplot writes a picture under a name of this process's own
// (collects of one folder may run at once), which is checked whole and then
// put in place through the atomic writer. plot.gp keeps the script for drawing
// it again by hand. True when plot.png was made.
bool draw_plot(const fs::path& folder, const std::vector<job_type>& jobs, const std::vector<int>& complete,
               std::string* reason) {
  std::vector<setting_band_type> bands;
  if (!gather_bands(folder, jobs, complete, &bands, reason)) return false;
  const std::string own = ".plot." + std::to_string(getpid());
  const std::string script = own + ".gp";
  const std::string picture = own + ".png.tmp";
  std::error_code error;
  bool drawn = write_text_atomically(folder / script, plot_script(bands, picture), reason) &&
               run_gnuplot(folder, script, reason);
  fs::remove(folder / script, error);
  std::string bytes;
  if (drawn) {
    const read_result_type read = read_folder_file(folder / picture, LARGEST_PLOT, &bytes, reason);
    if (read != READ_DONE || !is_whole_png(bytes)) {
      if (read != READ_REFUSED) *reason = "gnuplot did not write a whole picture (is the disk full?)";
      drawn = false;
    }
  }
  fs::remove(folder / picture, error);
  return drawn && write_text_atomically(folder / "plot.png", bytes, reason) &&
         write_text_atomically(folder / "plot.gp", plot_script(bands, "plot.png"), reason);
}

int collect_sweep(const std::string& folder_name, const std::vector<job_type>& jobs) {
  const fs::path folder(folder_name);
  std::string merged = summary_header() + "\n";
  std::vector<int> complete, missing, failed;
  std::string reason;
  if (!folder_entry_is_sound(folder / "runs", true, &reason)) {
    std::fprintf(stderr, "tidemere-batch: %s\n", reason.c_str());
    return EXIT_REFUSED;
  }
  for (const job_type& job : jobs) {
    std::string row;
    const job_state_type state = look_at_job_folder(folder / "runs", job, &row, &reason);
    if (state == JOB_MISMATCH || state == JOB_REFUSED) {
      std::fprintf(stderr, "tidemere-batch: %s\n", reason.c_str());
      return EXIT_REFUSED;
    }
    if (state == JOB_COMPLETE) {
      merged += row + "\n";
      complete.push_back(job.index);
    } else if (fs::exists(folder / "runs" / (std::to_string(job.index) + ".failed"))) {
      failed.push_back(job.index);
    } else {
      missing.push_back(job.index);
    }
  }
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
  if (!draw_plot(folder, jobs, complete, &reason)) {
    std::fprintf(stderr, "tidemere-batch: no plot: %s\n", reason.c_str());
    return EXIT_REFUSED;
  }
  std::printf("plot of population and mean body mass (each setting's mean, and a band from its lowest to its "
              "highest replicate): %s/plot.png\n",
              folder_name.c_str());
  return result;
}

// A job whose work folder is there and whose lock some process holds is under way. The lock is
// tried only where a work folder is, so a job starting up is not kept waiting.
bool job_is_running(const fs::path& runs, int index, const std::vector<int>& working) {
  if (std::find(working.begin(), working.end(), index) == working.end()) return false;
  const fs::path name = runs / (std::to_string(index) + ".lock");
  const int lock = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (lock < 0) return false;
  struct stat status {};
  bool held = false;
  if (::fstat(lock, &status) == 0 && S_ISREG(status.st_mode)) {
    if (::flock(lock, LOCK_SH | LOCK_NB) == 0) {
      ::flock(lock, LOCK_UN);
    } else {
      held = errno == EWOULDBLOCK;
    }
  }
  ::close(lock);
  return held;
}

// "1 h 02 min", "4 min 05 s", "12 s".
std::string duration_text(double seconds) {
  const long whole = std::lround(std::max(0.0, seconds));
  char text[64];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld h %02ld min", whole / 3600, whole / 60 % 60);
  } else if (whole >= 60) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld s", whole);
  }
  return text;
}

struct status_options_type {
  std::string folder;
  bool line = false;
  uint32_t at_once = 0;  // 0: as many as run now
} status_options;

// How far a sweep has come, read from its folder alone, so it answers for jobs run by any
// runner on any machine (GNU parallel here, a Slurm array elsewhere) while they run.
int sweep_status(const status_options_type& options, const std::vector<job_type>& jobs) {
  const fs::path runs = fs::path(options.folder) / "runs";
  std::string reason;
  if (!folder_entry_is_sound(runs, true, &reason)) {
    std::fprintf(stderr, "tidemere-batch: %s\n", reason.c_str());
    return EXIT_REFUSED;
  }
  std::vector<int> working;  // jobs with a work folder (.INDEX.HOST.PID)
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(runs, error)) {
    const std::string name = entry.path().filename().string();
    uint64_t index = 0;
    const size_t dot = name.find('.', 1);
    if (name[0] == '.' && dot != std::string::npos && parse_number(name.substr(1, dot - 1), INT32_MAX, &index)) {
      working.push_back(static_cast<int>(index));
    }
  }
  size_t complete = 0, running = 0;
  double seconds = 0.0;
  std::vector<int> failed;
  for (const job_type& job : jobs) {
    std::string row;
    const job_state_type state = look_at_job_folder(runs, job, &row, &reason);
    if (state == JOB_MISMATCH || state == JOB_REFUSED) {
      std::fprintf(stderr, "tidemere-batch: %s\n", reason.c_str());
      return EXIT_REFUSED;
    }
    if (state == JOB_COMPLETE) {
      complete++;
      seconds += std::strtod(row.c_str() + row.rfind(',') + 1, nullptr);
    } else if (job_is_running(runs, job.index, working)) {
      running++;
    } else if (fs::exists(runs / (std::to_string(job.index) + ".failed"), error)) {
      failed.push_back(job.index);
    }
  }
  const size_t left = jobs.size() - complete - failed.size();
  const size_t waiting = left - running;
  std::string estimate;
  if (left == 0) {
    estimate = "none left";
  } else if (complete == 0) {
    estimate = "time left unknown until a job completes";
  } else if (running == 0 && options.at_once == 0) {
    estimate = "nothing is running";
  } else {
    const double mean = seconds / static_cast<double>(complete);
    const size_t at_once = options.at_once != 0 ? std::min<size_t>(options.at_once, left) : running;
    estimate = "about " + duration_text(mean * static_cast<double>(left) / static_cast<double>(at_once)) +
               " left (a job takes " + duration_text(mean) + ", " + std::to_string(at_once) + " at once)";
  }
  if (options.line) {
    std::printf("%zu of %zu jobs done, %zu failed, %zu running; %s\n", complete, jobs.size(), failed.size(), running,
                estimate.c_str());
    return EXIT_DONE;
  }
  std::printf("jobs:      %zu\n", jobs.size());
  std::printf("complete:  %zu\n", complete);
  std::printf("failed:    %zu\n", failed.size());
  std::printf("running:   %zu\n", running);
  std::printf("waiting:   %zu\n", waiting);
  std::printf("estimate:  %s\n", estimate.c_str());
  if (!failed.empty()) {
    std::string indices;
    for (const int index : failed) indices += " " + std::to_string(index);
    std::printf("failed jobs (why: runs/INDEX.failed):%s\n", indices.c_str());
  }
  return EXIT_DONE;
}

const char SWEEP_FOOTER[] =
    "A sweep folder: jobs.csv (index, kind, criterion, replicate, stream, seed,\n"
    "frames, then a column for each knob given with --vary), params.toml (the\n"
    "knobs under the varied ones: the defaults, --params and --set), runs/INDEX/\n"
    "for each finished job (job.csv, the line it ran; params.toml, every knob it\n"
    "ran with; pool.tdm, stats.csv, events.csv, bodies.csv, summary.csv),\n"
    "runs/INDEX.failed when a job last failed, runs/INDEX.lock (runs of one job\n"
    "take turns), and after 'collect' summary.csv (a column for each varied knob),\n"
    "plot.png and plot.gp. A job folder that ran another line or other knobs than\n"
    "the folder has now stops 'job' and 'collect' (exit 1).\n"
    "Settings are all combinations of kinds, criteria and the varied knobs' values.\n"
    "Replicate r of every setting runs on the same stream, so settings start from\n"
    "the same pools. By default (spread streams) the replicates lie far apart on the\n"
    "random stream, whose draws repeat after 2^31: with R replicates, replicate r\n"
    "starts first + r x 2^31 / R' draws on (R' is R rounded up to a power of two),\n"
    "so no replicate replays another's draws for at least that many draws. With\n"
    "--window-streams replicate r runs on stream first + r instead: the window's own\n"
    "pools (the window's seed 10 x stream, up to stream 999), one draw apart, so\n"
    "replicate r + 1 replays replicate r's draws shifted by one. The seed column\n"
    "gives the window's seed of the same pool (none beyond stream 999).\n"
    "Run the jobs with scripts/sweep-parallel.sh DIR or scripts/sweep-slurm.sh DIR;\n"
    "'sweep status DIR' tells how far they have come, from any machine that sees\n"
    "the folder. plot.png draws each setting's mean over its replicates with a band\n"
    "from the lowest to the highest replicate at each sample, named by what sets\n"
    "the settings apart.";

}  // namespace

void add_sweep_command(CLI::App* app) {
  CLI::App* sweep = app->add_subcommand("sweep", "Plans, runs and collects many runs: kinds x criteria x knob values x replicates.");
  sweep->require_subcommand(1);
  sweep->footer(SWEEP_FOOTER);

  CLI::App* plan = sweep->add_subcommand("plan", "Writes a new sweep folder with its job table.");
  plan->add_option("folder", plan_options.folder, "The sweep folder to make; it must not exist.")
      ->required()
      ->type_name("DIR");
  plan->add_option("--kinds", plan_options.kinds, "Comma-separated pool kinds: random, neighborhoods, froggies.")
      ->type_name("LIST")
      ->default_str("random");
  plan->add_option("--criteria", plan_options.criteria,
                   "Comma-separated mate criteria, as new --criterion takes them (default: the attraction_criterion "
                   "knob's, normal unless --params or --set change it).")
      ->type_name("LIST");
  add_count_option(plan, "--replicates", &plan_options.replicates, nullptr, "Runs of each setting (default 1).");
  add_count_option(plan, "--frames", &plan_options.frames, nullptr, "Frames each run lasts.")->required();
  add_count_option(plan, "--first-stream", &plan_options.first_stream, nullptr,
                   "The first replicate's stream, 0 to 2147483647 (default 0).");
  CLI::Option* window = plan->add_flag(
      "--window-streams", plan_options.window_streams,
      "Replicate r runs on stream first + r, one draw after the last: the window's own pools (seed 10 x stream), "
      "but each replicate replays the one before shifted by a draw. Without it replicates are spread far apart.");
  plan->add_flag("--wide-streams", plan_options.wide_streams,
                 "With --window-streams, allows streams from 1000 on: pools the window's start-up never makes.")
      ->needs(window);
  plan->add_option("--vary", plan_options.vary,
                   "NAME=V1,V2,...: runs every setting with each of these values of a knob (repeatable; settings "
                   "are all combinations). 'tidemere-batch params' lists the knobs.")
      ->type_name("NAME=LIST")
      ->allow_extra_args(false);
  add_parameter_options(plan, &plan_options.parameters);
  plan->callback([plan] {
    plan_options.criteria_given = plan->get_option("--criteria")->count() > 0;
    choose_command([] { return plan_sweep(plan_options); });
  });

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

  CLI::App* status = sweep->add_subcommand(
      "status", "Tells how far a sweep has come, also while its jobs run (here or as a Slurm array): jobs complete, "
                "failed, running and waiting, and an estimate of the time left. Exit 0 whenever the folder reads.");
  status->add_option("folder", status_options.folder, "The sweep folder.")->required()->type_name("DIR");
  status->add_flag("--line", status_options.line, "All of it on one line, for a progress display.");
  add_count_option(status, "--at-once", &status_options.at_once, nullptr,
                   "Jobs that run at once, for the estimate (default: as many as are running now).");
  status->callback([] {
    std::vector<job_type> jobs;
    std::string reason;
    if (!read_jobs(status_options.folder, &jobs, &reason)) reject_arguments(reason);
    choose_command([jobs] { return sweep_status(status_options, jobs); });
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
