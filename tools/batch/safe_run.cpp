#include "batch/safe_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>

#include "io/atomic_file.h"

#include "batch/common.h"

namespace {

volatile sig_atomic_t requested_stop = 0;

// The text outputs open now, each a stream over its temporary file.
struct atomic_output_type {
  atomic_file_type file;
  FILE* stream = nullptr;
};
atomic_output_type outputs[4];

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

int check_outputs(const std::string& input, const std::string& pool_output,
                  const std::vector<std::string>& other_outputs) {
  for (size_t i = 0; i < other_outputs.size(); ++i) {
    const std::string& name = other_outputs[i];
    if (name.empty()) continue;
    const char* clash = nullptr;
    if (!input.empty() && same_file(name, input)) clash = "the input pool";
    if (!pool_output.empty() && same_file(name, pool_output)) clash = "the pool's output";
    for (size_t j = 0; j < i; ++j) {
      if (!other_outputs[j].empty() && same_file(name, other_outputs[j])) clash = "another output";
    }
    if (clash != nullptr) {
      std::fprintf(stderr, "tidemere-batch: the output %s names %s\nTry 'tidemere-batch --help'.\n", name.c_str(),
                   clash);
      return EXIT_BAD_ARGUMENTS;
    }
    if (!output_can_be_written(name)) return EXIT_REFUSED;
  }
  if (!pool_output.empty() && !output_can_be_written(pool_output)) return EXIT_REFUSED;
  return EXIT_DONE;
}

FILE* open_atomic_output(const std::string& name) {
  for (atomic_output_type& output : outputs) {
    if (output.stream != nullptr) continue;
    if (!begin_atomic_file(&output.file, name.c_str())) {
      std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", name.c_str(), output.file.reason);
      return nullptr;
    }
    // The stream writes through its own descriptor; the file's stays for the commit.
    const int descriptor = ::dup(output.file.descriptor);
    output.stream = descriptor >= 0 ? ::fdopen(descriptor, "w") : nullptr;
    if (output.stream == nullptr) {
      std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", name.c_str(), std::strerror(errno));
      if (descriptor >= 0) ::close(descriptor);
      abandon_atomic_file(&output.file);
    }
    return output.stream;
  }
  std::fprintf(stderr, "tidemere-batch: can't write %s: too many outputs\n", name.c_str());
  return nullptr;
}

bool close_atomic_output(FILE* stream, const std::string& name) {
  if (stream == nullptr) return true;
  for (atomic_output_type& output : outputs) {
    if (output.stream != stream) continue;
    output.stream = nullptr;
    const bool written = std::ferror(stream) == 0;
    if (std::fclose(stream) != 0 || !written) {
      abandon_atomic_file(&output.file);
      std::fprintf(stderr, "tidemere-batch: couldn't write all of %s\n", name.c_str());
      return false;
    }
    if (commit_atomic_file(&output.file)) return true;
    std::fprintf(stderr, "tidemere-batch: couldn't write all of %s: %s\n", name.c_str(), output.file.reason);
    return false;
  }
  return false;
}

int finish_standard_output(int result) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return result;
  std::fprintf(stderr, "tidemere-batch: couldn't write to standard output: %s\n", std::strerror(errno));
  return result == EXIT_DONE ? EXIT_REFUSED : result;
}
