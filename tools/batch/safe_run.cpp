#include "batch/safe_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>

#include "batch/batch.h"

namespace {

volatile sig_atomic_t requested_stop = 0;

void on_stop_signal(int signal) {
  if (requested_stop != 0) {
    // The second one: no more waiting for a frame or a save to end.
    remove_pending_atomic_files();
    _exit(exit_code_for_stop(signal));
  }
  requested_stop = signal;
}

// Two names for one file: the same file when both exist, else the same text.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return a == b;
}

bool output_can_be_written(const std::string& name) {
  char reason[ATOMIC_FILE_MAX_REASON] = "";
  if (atomic_file_can_be_written(name.c_str(), reason, sizeof reason)) return true;
  std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", name.c_str(), reason);
  return false;
}

}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a save in progress goes on after the first signal
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return requested_stop; }

int exit_code_for_stop(int signal) { return 128 + signal; }

const char* stop_signal_name(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

int check_outputs(const std::string& input, const std::string& pool_output, const std::string& csv_output) {
  if (!csv_output.empty()) {
    if (!input.empty() && same_file(csv_output, input)) {
      std::fprintf(stderr, "tidemere-batch: --stats-csv %s names the input pool\nTry 'tidemere-batch --help'.\n",
                   csv_output.c_str());
      return EXIT_BAD_ARGUMENTS;
    }
    if (!pool_output.empty() && same_file(csv_output, pool_output)) {
      std::fprintf(stderr, "tidemere-batch: --stats-csv %s names the pool's output\nTry 'tidemere-batch --help'.\n",
                   csv_output.c_str());
      return EXIT_BAD_ARGUMENTS;
    }
    if (!output_can_be_written(csv_output)) return EXIT_REFUSED;
  }
  if (!pool_output.empty() && !output_can_be_written(pool_output)) return EXIT_REFUSED;
  return EXIT_DONE;
}

bool begin_csv_output(csv_output_type* csv, const std::string& name, const char* header) {
  csv->open = begin_atomic_file(&csv->file, name.c_str());
  if (!csv->open) {
    std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", name.c_str(), csv->file.reason);
    return false;
  }
  write_csv_output(csv, "%s", header);
  return true;
}

void write_csv_output(csv_output_type* csv, const char* format, ...) {
  if (!csv->open) return;
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  const size_t size = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
  write_atomic_file(&csv->file, reinterpret_cast<const uint8_t*>(line), size);
}

bool finish_csv_output(csv_output_type* csv, const std::string& name) {
  if (!csv->open) return true;
  csv->open = false;
  if (commit_atomic_file(&csv->file)) return true;
  std::fprintf(stderr, "tidemere-batch: couldn't write all of %s: %s\n", name.c_str(), csv->file.reason);
  return false;
}

int finish_standard_output(int result) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return result;
  std::fprintf(stderr, "tidemere-batch: couldn't write to standard output: %s\n", std::strerror(errno));
  return result == EXIT_DONE ? EXIT_REFUSED : result;
}
