// new and run: start a pool as the program does, or load one, run frames
// without pacing, write the statistics CSV and the summary, save the pool.
#include "batch/pool_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/control.h"
#include "batch/common.h"
#include "batch/lineage_outputs.h"
#include "batch/safe_run.h"
#include "io/parameter_file.h"
#include "io/save_load.h"
#include "kit/K_randomizer.h"
#include "observe/lineage.h"
#include "observe/phylogeny.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmers.h"
#include "tool_outputs.h"

namespace {


// Runs a pool without a window, from the parsed options to the saved file. Both commands fill a
// pool_run_options_type and hand it to run_pool, which settles knobs and outputs, seeds the random
// stream, loads or starts the pool, runs the frames, closes the outputs, prints the summary and
// saves. Everything that can be refused from the arguments is refused before the simulation
// starts. The simulation's state is global, so the order of these steps matters, and the static
// records here serve one run at a time.
pool_run_options_type new_options;
pool_run_options_type run_options;
trait_series_type trait_file_series;  // --traits: every sample of the run

// Large: static rather than on the stack.
statistics_type statistics_copy;
swimmer_type body_record;

const char SEED_FOOTER[] =
    "--seed S stands for the clock reading that seeds the random stream at start-up.\n"

    "The stream skips (S mod 10000) / 10 draws, so seeds alike in those digits give\n"
    "the same pool: 1000 to 1009 are one pool, and so are 5, 10005 and 20005. There\n"
    "are 1000 distinct pools of a kind, from the seeds 0, 10, 20, ... 9990. Without\n"
    "--seed or --stream, new reads the process clock, as the program does, and run\n"
    "takes a stream made from the input pool file's bytes (a hash), so running a\n"
    "continuation again gives the same pool; the summary prints the one taken.\n"
    "--stream N is a wider seed of this runner, beyond what the window's start-up\n"
    "can make: the stream starts N draws on, so every N up to 2147483647 gives its\n"
    "own pool (the draws repeat after 2^31, so N + 2147483648 is N again). N below\n"
    "1000 is the pool of seed 10 x N; N from 1000 on are pools the window never\n"
    "starts.\n"
    "Saves are atomic: a failed save leaves the previous file as it was, and the CSV\n"
    "and events files appear only when the run ends. The first Ctrl-C (or SIGTERM)\n"
    "stops the run at the next frame and saves what it reached; a second stops at\n"
    "once, saving nothing.\n"
    "--events FILE columns: time, event (new-pool, mating, clone, genome, loaded,\n"
    "death), id, parent_1, parent_2, generation, age, energy, parts, color (the\n"
    "dominant one), offspring_as_pursuer, offspring_as_pursued. An id is\n"
    "BIRTH_TIME:SLOT, the birth time being the time minus the age, so it is the\n"
    "same after the pool is saved and loaded. A run lists a loaded pool's swimbots\n"
    "as 'loaded', with the generation its lineage file gives (0 without one).\n"
    "The pool's lineage is saved and loaded beside it (pool.lineage, pool.traits):\n"
    "see 'tidemere-batch lineage --help'.\n"
    "--params FILE and --set NAME=VALUE set the pool's knobs ('tidemere-batch params'\n"
    "lists them). A pool saved with other than the defaults keeps them beside it\n"
    "(pool.tdm: pool.params.toml, written with the pool); run --in continues with\n"
    "them, --params and --set applying over them. A pool saved with the defaults\n"
    "has no such file: one left there by an earlier run is removed.";

void write_statistics_header(FILE* csv) {
  // The column order is repeated by hand in write_statistics_row; change both together.
  std::fputs("time,swimbots,food_bits,swimbot_energy,food_energy,pond_energy,total_energy,"
             "energy_efficiency,birth_rate\n",
             csv);
}

// The newest sample, just taken by this frame.
void write_statistics_row(FILE* csv) {
  get_stats_data_for_saving_file(&statistics_copy);
  const statistics_type& st = statistics_copy;
  // The counter is the index of the newest sample in each of the series below.
  const int c = st.counter;
  // Nine significant digits are enough to read a float back exactly.
  std::fprintf(csv, "%" PRIu32 ",%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", st.time, st.swimmer_count[c],
               st.food_count[c], static_cast<double>(st.swimmer_energy[c]), static_cast<double>(st.food_energy[c]),
               static_cast<double>(st.pond_energy[c]), static_cast<double>(st.total_energy[c]),
               static_cast<double>(st.energy_efficiency[c]), static_cast<double>(st.birth_rate[c]));
}

void write_bodies_header(FILE* csv) { std::fputs("time,swimbots,mean_parts,mean_mass,mean_length\n", csv); }

// Measures the living swimbots afresh for each row, so the row shows the pool at this very frame.
void write_bodies_row(FILE* csv) {
  const mean_body_type body = measure_mean_body();
  std::fprintf(csv, "%" PRIu32 ",%d,%.6g,%.6g,%.6g\n", get_simulation_time(), body.living, body.parts, body.mass,
               body.length);
}

// The steady clock doesn't jump when the system time is set, so a run's duration can't come out
// negative.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the frames, or fewer when a stop signal comes, filming them when asked;
// returns the seconds they took and sets *frames_run.
double run_frames(uint32_t frames, FILE* csv, FILE* bodies, bool record_events, bool record_traits,
                  movie_type* movie, uint32_t* frames_run) {
  // With stderr sent to a file or a pipe no progress is drawn, which keeps carriage returns out of
  // logs.
  const bool show_progress = isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  double next_progress = 0.25;
  *frames_run = 0;
  // The stop signal is looked at between frames only, so a first Ctrl-C lets the current frame
  // finish and leaves a whole pool to save. With frames at 0 the body is skipped and *frames_run
  // stays 0.
  for (uint32_t f = 1; f <= frames && stop_signal() == 0; f++) {
    compute();
    *frames_run = f;
    // Recorded right after compute, while the simulation time is still that of the frame the
    // events belong to.
    if (record_events) record_lineage_events(get_simulation_time());
    if (record_traits) follow_trait_series(&trait_file_series, get_simulation_time());
    // Goes by simulation time, not by frames run: with a period of 100, a pool loaded at time 250
    // gets its first row at time 300.
    if (get_simulation_time() % STATISTICS_SAMPLE_PERIOD == 0) {
      if (csv != nullptr) write_statistics_row(csv);
      if (bodies != nullptr) write_bodies_row(bodies);
    }
    // Goes by the run's own frame number, so a continued pool's film starts counting afresh. The
    // return value is not needed here: movie->failed keeps it for run_pool.
    film_frame(movie, f);
    // Reads the clock only on every 64th frame, so that fast pools don't pay for it on each one.
    if (show_progress && (f & 63u) == 0) {
      const double elapsed = seconds_since(start);
      if (elapsed >= next_progress) {
        // Counts from now rather than from the last due time, so a slow stretch is not followed by
        // a burst of updates; there are at most four a second. Elapsed is at least 0.25 below, so
        // the division is sound.
        next_progress = elapsed + 0.25;
        std::fprintf(stderr, "\rframe %" PRIu32 " of %" PRIu32 " (%.0f%%), %d swimbots, %.0f frames/s", f, frames,
                     100.0 * f / frames, get_number_of_swimmers(), f / elapsed);
        if (!movie->options.folder.empty()) std::fprintf(stderr, ", %" PRIu32 " pictures", movie->pictures_written);
        // The blanks cover the tail of a longer line printed before.
        std::fputs("   ", stderr);
      }
    }
  }
  // Wipes the progress line so that the next message starts clean. Before frame 64 no such line
  // can have been printed.
  if (show_progress && *frames_run >= 64) std::fputs("\r\033[K", stderr);
  return seconds_since(start);
}

// Reads the live pool, so it must be called before gexit. The seconds and frames are those
// actually run, which may be fewer than asked for.
void print_summary(const pool_run_options_type& options, uint32_t seed, uint32_t stream, uint32_t frames,
                   double seconds) {
  population_census_type census = {};
  get_population_census(&census);
  const double pond = pond_energy_level();
  const parameters_type& knobs = pool_parameters();
  // The energy of one bit is rounded to float before it is multiplied by the count, and the
  // product is then taken in double.
  const double food =
      static_cast<double>(number_of_food_bits()) * static_cast<double>(static_cast<float>(knobs.food_bit_energy));
  const double swimmers = measure_swimmer_energy();
  const double total = pond + food + swimmers;
  // Prints the one number that repeats the run: the stream when given, the hash when a
  // continuation chose it itself, otherwise the seed, which for new may be the clock reading taken
  // at the start.
  if (options.has_stream) {
    std::printf("stream:             %" PRIu32 "\n", options.stream);
  } else if (options.continue_saved_pool && !options.has_seed) {
    std::printf("stream:             %" PRIu32 " (from the pool file's bytes; --stream or --seed to choose)\n",
                stream);
  } else {
    std::printf("seed:               %" PRIu32 "\n", seed);
  }
  std::printf("frames:             %" PRIu32 "\n", frames);
  std::printf("simulation time:    %" PRIu32 "\n", get_simulation_time());
  std::printf("living swimbots:    %d\n", get_number_of_swimmers());
  std::printf("food bits:          %d\n", number_of_food_bits());
  std::printf("births by mating:   %" PRIu64 "\n", census.births);
  std::printf("deaths:             %" PRIu64 "\n", census.deaths);
  std::printf("energy:             %.3f of %.0f (pool %.3f + food %.3f + swimbots %.3f)\n", total,
              knobs.total_energy, pond, food, swimmers);
  // Whole kilobytes, rounded down: 2047 bytes print as 1.
  std::printf("lineage:            %d rows (%d at most), %zu kB\n", phylogeny_size(), phylogeny_peak_size(),
              phylogeny_memory_bytes() / 1024);
  std::printf("frames per second:  %.0f\n", seconds > 0.0 ? frames / seconds : 0.0);
  const std::string custom = custom_parameters_text(knobs);
  std::printf("knobs:              %s\n", custom.empty() ? "default" : custom.c_str());
}

// The stream a continuation takes when none is given: a hash (64-bit FNV-1a) of the pool
// file's bytes, folded to the stream's 2^31 places. A file that can't be read gives 0 (its
// load refuses it anyway); only a regular file is read, so a FIFO is not drained.
uint32_t stream_from_pool_bytes(const std::string& name) {
  // Without O_NONBLOCK, opening a FIFO that nobody writes to would hang here, before the file type
  // can be looked at.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return 0;
  struct stat status {};
  uint64_t hash = 14695981039346656037u;
  // Asks the open descriptor rather than the name, so the file tested is the very file read.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    unsigned char buffer[65536];
    ssize_t got;
    // Short reads are normal and simply go on to the next; a read interrupted by a signal is tried
    // again, because stop signals may arrive at this point. In that case got is -1 and the inner
    // loop does nothing.
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      // The exclusive or comes before the multiplication; swapping them would give another hash,
      // and so another pool for every continuation. The product wraps at 64 bits by design of the
      // hash.
      for (ssize_t i = 0; i < got; i++) hash = (hash ^ buffer[i]) * 1099511628211u;
    }
  }
  ::close(descriptor);
  // Mixes the upper half into the lower before the modulo, so that all 64 bits bear on the result,
  // which lies between 0 and K_RANDOM_PERIOD - 1.
  return static_cast<uint32_t>((hash ^ (hash >> 32)) % K_RANDOM_PERIOD);
}

// Opens an output file for writing; nullptr, with the reason told, when it can't.
// It takes its name only when closed.
FILE* open_output(const std::string& name) { return open_atomic_output(name); }

// Closes an output file; false, with the reason told, when not all of it was written.
bool close_output(FILE* file, const std::string& name) { return close_atomic_output(file, name); }

// The run's knobs: those kept beside the input pool (run) or the defaults (new),
// then --params, then --set. False with the message told (exit 2).
bool choose_knobs(const pool_run_options_type& options, parameters_type* knobs) {
  *knobs = {};
  std::string error;
  if (options.continue_saved_pool) {
    const std::string beside = parameter_file_name_for_pool(options.in);
    std::error_code missing;
    // The error code form doesn't throw; a path that can't be examined counts as having no knob
    // file.
    if (std::filesystem::exists(beside, missing)) {
      // A knob file that is there but can't be read stops the run, rather than letting the pool go
      // on quietly under the defaults.
      if (!read_parameter_file(beside, knobs, &error)) {
        std::fprintf(stderr, "tidemere-batch: the knobs beside %s are refused: %s\n", options.in.c_str(),
                     error.c_str());
        return false;
      }
      std::fprintf(stderr, "tidemere-batch: %s continues with the knobs in %s\n", options.in.c_str(), beside.c_str());
    }
  }
  // Comes last, so the command line wins over the kept knobs: if the kept file sets a knob and
  // --set names it too, the value of --set stands.
  if (!apply_parameter_options(options.parameters, knobs, &error)) {
    std::fprintf(stderr, "tidemere-batch: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Saves the pool with its knobs beside it (app/session) and tells what became of them.
int save_pool_with_knobs(const std::string& out, const std::string& knob_file) {
  file_report_type report = {};
  PoolKnobFile knobs = POOL_KNOB_FILE_NONE;
  // save_pool fills the report on failure and sets knobs to what it did with the knob file, which
  // is all the messages below go by.
  if (!save_pool(out.c_str(), &report, &knobs)) {
    std::fprintf(stderr, "tidemere-batch: couldn't save %s: %s\n", out.c_str(), report.reason);
    return EXIT_REFUSED;
  }
  std::printf("saved:              %s\n", out.c_str());
  if (knobs == POOL_KNOB_FILE_WRITTEN) std::printf("knobs saved:        %s\n", knob_file.c_str());
  // Told on stderr because a file the user may have edited is gone. It happens when a pool with
  // custom knobs is saved over by one with the defaults.
  if (knobs == POOL_KNOB_FILE_REMOVED) {
    std::fprintf(stderr, "tidemere-batch: removed %s: %s now runs with the default knobs\n", knob_file.c_str(),
                 out.c_str());
  }
  return EXIT_DONE;
}

}  // namespace

// Sums over the living in the result itself, then divides: two swimbots of 4 and 6 parts give 10 /
// 2 = 5. An empty pool gives zeros throughout. It uses the shared body_record, so calls must not
// overlap.
mean_body_type measure_mean_body() {
  mean_body_type body = {};
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    // Slots of dead swimbots stay in the range and have to be skipped, or they would pull the
    // means.
    if (!get_swimmer_alive(s)) continue;
    get_swimmer_data(s, &body_record);
    body.living++;
    body.parts += body_record.num_parts;
    body.mass += body_record.mass;
    body.length += body_record.sum_lengths;
  }
  if (body.living > 0) {
    body.parts /= body.living;
    body.mass /= body.living;
    body.length /= body.living;
  }
  return body;
}

int run_pool(const pool_run_options_type& options) {
  // A period of 0 frames can pass the option parser, so it is turned away here, even without
  // --traits.
  if (options.traits_every == 0) reject_arguments("--every must be at least 1");
  install_stop_signals();
  // run without --out saves over its input. new without --out leaves this empty, and then nothing
  // is saved.
  const std::string& out = !options.out.empty() ? options.out : options.in;
  parameters_type knobs;
  // Settled before the output checks, because the knobs decide whether a knob file will be written
  // and so has to be checked too.
  if (!choose_knobs(options, &knobs)) return EXIT_BAD_ARGUMENTS;
  const std::string knob_file = out.empty() ? std::string() : parameter_file_name_for_pool(out);
  // Saving would overwrite or remove the very file the user passed. For example, run --in pool.tdm
  // --params pool.params.toml is refused here.
  if (!knob_file.empty() && !options.parameters.file.empty() && same_file(knob_file, options.parameters.file)) {
    std::fprintf(stderr,
                 "tidemere-batch: the pool's knobs would be saved over %s, the file given with --params\n"
                 "Try 'tidemere-batch --help'.\n",
                 options.parameters.file.c_str());
    return EXIT_BAD_ARGUMENTS;
  }
  // Only custom knobs are written; with the defaults a knob file left there is removed.
  const std::string knob_output = parameters_are_default(knobs) ? std::string() : knob_file;
  // Options not given are empty strings in this list. A new output file of this command belongs
  // here, or it could overwrite the input or another output unnoticed.
  const std::vector<std::string> outputs = {options.stats_csv, options.events, options.bodies_csv,
                                            options.traits_csv, knob_output};
  int refused = check_outputs(options.in, out, outputs, options.movie.folder);
  if (refused == EXIT_DONE) refused = check_lineage_clashes(options.in, out, outputs);
  if (refused != EXIT_DONE) return refused;
  // Has to precede start_up and the loading or starting of the pool, so that these run under the
  // chosen knobs. The plain restore_pool suffices below because choose_knobs has already read the
  // knobs kept beside the pool.
  install_parameters(knobs);
  // A continuation without a seed or stream takes one from its input, so running it again gives the same pool.
  const bool stream_from_input = options.continue_saved_pool && !options.has_seed && !options.has_stream;
  // --seed and --stream exclude each other on the command line, so at most one is set. A chosen
  // stream goes with seed 0, and only a new pool with neither reads the clock, which makes it
  // differ between runs.
  const uint32_t seed = options.has_seed                       ? options.seed
                        : options.has_stream || stream_from_input ? 0
                                                                  : static_cast<uint32_t>(std::clock());
  const uint32_t stream =
      options.has_stream ? options.stream : stream_from_input ? stream_from_pool_bytes(options.in) : 0;
  const K_window_type window = options.movie.size;
  start_up(window, seed, nullptr, stream);
  // A refused pool file leaves no output files behind.
  if (options.continue_saved_pool) {
    bool compatible_version = true;
    file_report_type report = {};
    if (!restore_pool(options.in.c_str(), &compatible_version, &report)) {
      std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", options.in.c_str(), report.reason);
      return EXIT_REFUSED;
    }
    // A notice about the lineage doesn't stop the run: the pool itself has loaded.
    if (lineage_notice()[0] != '\0') std::fprintf(stderr, "tidemere-batch: %s\n", lineage_notice());
  }
  movie_type movie;
  if (!start_movie(options.movie, &movie)) return EXIT_REFUSED;
  FILE* csv = nullptr;
  FILE* events = nullptr;
  FILE* bodies = nullptr;
  // The chain ends at the first failure and leaves the later pointers null. When bodies fails, csv
  // and events may both be open, so those two are closed below; bodies itself can't be open on
  // this path.
  if ((!options.stats_csv.empty() && (csv = open_output(options.stats_csv)) == nullptr) ||
      (!options.events.empty() && (events = open_output(options.events)) == nullptr) ||
      (!options.bodies_csv.empty() && (bodies = open_output(options.bodies_csv)) == nullptr)) {
    close_output(csv, options.stats_csv);
    close_output(events, options.events);
    return EXIT_REFUSED;
  }
  // Has to come before the pool is started, so that the founding swimbots are recorded. A loaded
  // pool has no such births, and its swimbots are listed explicitly instead.
  if (events != nullptr) start_lineage(events);
  if (options.continue_saved_pool) {
    if (events != nullptr) record_loaded_swimbots(get_simulation_time());
  } else if (options.kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(options.kind);
  }
  // Records the starting events under the starting time, before the first compute moves it on.
  if (events != nullptr) record_lineage_events(get_simulation_time());
  // As the mate screen's "OK" sets it, once the pool is there.
  if (options.criterion != 0) set_attraction_criterion(options.criterion);
  // Comes after the pool is in place and before the first picture, in the same order as
  // take_snapshot.
  resize_screen(window);

  if (csv != nullptr) write_statistics_header(csv);
  if (bodies != nullptr) write_bodies_header(bodies);
  const bool record_traits = !options.traits_csv.empty();
  if (record_traits) {
    start_trait_series(&trait_file_series, options.traits_every, 0);
    // Offers the starting state to the series before any frame runs, so even a run of 0 frames
    // reaches it once.
    follow_trait_series(&trait_file_series, get_simulation_time());
  }
  uint32_t frames_run = 0;
  const double seconds =
      run_frames(options.frames, csv, bodies, events != nullptr, record_traits, &movie, &frames_run);
  // Failures from here on are remembered rather than returned, so that the pool is still saved
  // after a long run with a broken film or CSV.
  int result = movie.failed ? EXIT_REFUSED : EXIT_DONE;
  if (events != nullptr) {
    lineage_counts_type counts = {};
    // The counts are fetched while the recording is still on, and the recording stops before its
    // file is closed further down.
    get_lineage_counts(&counts);
    stop_lineage();
    if (counts.lost > 0) {
      std::fprintf(stderr, "tidemere-batch: %" PRIu64 " events found the buffer full and are missing from %s\n",
                   counts.lost, options.events.c_str());
      result = EXIT_REFUSED;
    }
  }
  // Every file is closed, even after one failed.
  if (!close_output(csv, options.stats_csv)) result = EXIT_REFUSED;
  if (!close_output(events, options.events)) result = EXIT_REFUSED;
  if (!close_output(bodies, options.bodies_csv)) result = EXIT_REFUSED;
  // The series was gathered in memory during the run; this is the first time its file is touched.
  if (record_traits && !write_trait_series_file(options.traits_csv, trait_file_series)) result = EXIT_REFUSED;
  if (stop_signal() != 0) {
    std::fprintf(stderr, "tidemere-batch: stopped by %s after %" PRIu32 " of %" PRIu32 " frames\n",
                 stop_signal_name(stop_signal()), frames_run, options.frames);
  }
  // Before the save, so the summary is printed even when saving fails, and before gexit, while the
  // pool can still be measured.
  print_summary(options, seed, stream, frames_run, seconds);
  if (!options.movie.folder.empty()) {
    std::printf("pictures:           %" PRIu32 " in %s\n", movie.pictures_written, options.movie.folder.c_str());
  }

  if (!out.empty()) {
    const int saved = save_pool_with_knobs(out, knob_file);
    if (saved != EXIT_DONE) return saved;
    // The pool is what a run saves; its lineage goes with it when it can (a later load starts afresh).
    if (lineage_notice()[0] != '\0') std::fprintf(stderr, "tidemere-batch: warning: %s\n", lineage_notice());
  }
  gexit();
  // A stop asked for ends with the signal's code, whatever was saved.
  if (stop_signal() != 0) return exit_code_for_stop(stop_signal());
  // The pool may be saved and the result still be a refusal, when a picture, an event or an output
  // file was lost on the way.
  return result;
}

namespace {

// The options new and run share.
void add_common_options(CLI::App* command, pool_run_options_type* options) {
  // The options struct must outlive this call, since the parser writes through these pointers
  // later; both callers pass static ones.
  add_count_option(command, "--frames", &options->frames, nullptr, "0 to 4294967295 frames to run.")->required();
  CLI::Option* seed = add_count_option(command, "--seed", &options->seed, &options->has_seed,
                                       "0 to 4294967295: the start-up clock reading (see below).")
                           ->type_name("S");
  // Excludes --seed because both choose where the same random stream starts.
  add_count_option(command, "--stream", &options->stream, &options->has_stream,
                   "0 to 4294967295: start the random stream N draws on, a wider seed than the window's (see below).")
      ->excludes(seed);
  add_text_option(command, "--bodies-csv", &options->bodies_csv,
                  "Writes one CSV row per statistics sample: the living swimbots' mean parts, mass and length.");
  command->footer(SEED_FOOTER);
  add_text_option(command, "--stats-csv", &options->stats_csv,
                  "Writes one CSV row per statistics sample (every 100 frames).");
  add_criterion_option(command, "--criterion", &options->criterion,
                       "Sets the mate criterion once the pool is there, as the mate screen's OK does: normal, "
                       "similar-color, opposite-color, big, hyper, long, straight, small, still, short or crooked.");
  add_text_option(command, "--events", &options->events, "Writes one CSV row per birth and death (see below).");
  CLI::Option* traits = add_text_option(
      command, "--traits", &options->traits_csv,
      "Writes the trait series: every K frames the living swimbots' mean, 10th and 90th percentile of parts, "
      "length, speed and offspring, and the share of each body colour.");
  // Needs --traits, since a sampling period alone would have no effect.
  add_count_option(command, "--every", &options->traits_every, nullptr, "1 to 4294967295 frames between two "
                   "trait samples (100 by default).")
      ->type_name("K")
      ->needs(traits);
  add_movie_options(command, &options->movie);
  add_parameter_options(command, &options->parameters);
}

}  // namespace

void add_new_and_run_commands(CLI::App* app) {
  CLI::App* new_command = app->add_subcommand(
      "new", "Starts a pool as the program does (random by default), runs N frames and prints a summary.");
  new_command
      ->add_option_function<std::string>(
          "--kind",
          [](const std::string& kind) {
            // The words on the command line are not the names in the code: neighborhoods is the
            // SNAKE kind.
            if (kind == "random") {
              new_options.kind = SWIMMER_INITIALIZATION_RANDOM;
            } else if (kind == "neighborhoods") {
              new_options.kind = SWIMMER_INITIALIZATION_SNAKE;
            } else if (kind == "froggies") {
              new_options.kind = SWIMMER_INITIALIZATION_FROGGY;
            } else {
              reject_arguments("--kind must be random, neighborhoods or froggies, not " + kind);
            }
          },
          "The pool to start: random (the default), neighborhoods or froggies.")
      ->type_name("KIND");
  add_common_options(new_command, &new_options);
  add_text_option(new_command, "--out", &new_options.out, "Saves the pool when done (atomically).");
  new_command->callback([] {
    // Runs once all options are parsed, because --movie and --movie-every may come in either
    // order.
    check_movie_options(new_options.movie);
    choose_command([] { return run_pool(new_options); });
  });

  CLI::App* run_command = app->add_subcommand(
      "run", "Continues a saved pool for N frames and saves it back (to --out when given, else over the input).");
  // This flag is what makes run_pool load --in instead of starting a pool; new leaves it unset and
  // has no --in option.
  run_options.continue_saved_pool = true;
  add_text_option(run_command, "--in", &run_options.in, "The pool file to continue.")->required();
  add_common_options(run_command, &run_options);
  add_text_option(run_command, "--out", &run_options.out, "Saves the pool here rather than over --in (atomically).");
  run_command->callback([] {
    check_movie_options(run_options.movie);
    choose_command([] { return run_pool(run_options); });
  });
}
