/*
 * Turns the first stop signal into a flag that the run polls, vets output names before the run
 * starts, and writes text outputs through temporary files. The handler and the polling side share
 * one flag, while opening and closing share a small table of slots that ties each stream to its
 * temporary file. A stream from the open call has to go back through the matching close, since
 * only that commits the file under its real name. Name clashes and unwritable files give different
 * exit codes.
 */
#include "batch/safe_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>

#include "batch/common.h"
#include "io/atomic_file.h"
#include "tool_outputs.h"

namespace {

// Holds the first signal's number and is not reset, so any later signal counts as the second. The
// type is one that a handler may write while normal code reads it.
volatile sig_atomic_t requested_stop = 0;

// The text outputs open now, each a stream over its temporary file.
struct atomic_output_type {
  atomic_file_type file;
  FILE* stream = nullptr;
};
// A null stream marks a free slot. Four outputs can be open at once, and closing one frees its
// slot for reuse.
atomic_output_type outputs[4];

void on_stop_signal(int signal) {
  if (requested_stop != 0) {
    // The second one: no more waiting for a frame or a save to end.
    remove_pending_atomic_files();
    // _exit skips exit handlers and stdio flushing, which aren't safe inside a signal handler. The
    // code follows the second signal: SIGINT then SIGTERM gives 143.
    _exit(exit_code_for_stop(signal));
  }
  requested_stop = signal;
}

bool output_is_writable(const std::string& name) {
  std::string reason;
  if (output_can_be_written(name, &reason)) return true;
  std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", name.c_str(), reason.c_str());
  return false;
}

int refuse_clash(const std::string& name, const char* clash) {
  std::fprintf(stderr, "tidemere-batch: the output %s names %s\nTry 'tidemere-batch --help'.\n", name.c_str(), clash);
  return EXIT_BAD_ARGUMENTS;
}

// frame_NNNNNN.png, the name of a movie's picture.
bool is_movie_picture_name(const std::string& name) {
  // 6 characters of prefix, 6 digits and 4 of extension make 16, so frame_000123.png matches and
  // frame_123.png doesn't. The size test comes first, which keeps the fixed offsets below in
  // range.
  if (name.size() != 16 || name.compare(0, 6, "frame_") != 0 || name.compare(12, 4, ".png") != 0) return false;
  for (size_t i = 6; i < 12; i++) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// The movie's pictures may not land on, nor its folder be made where, a file of the run lies.
int check_movie_folder(const std::string& folder, const std::vector<std::string>& files) {
  const output_identity_type movie = output_identity(folder);
  for (const std::string& name : files) {
    if (name.empty()) continue;
    const output_identity_type file = output_identity(name);
    // With the pool saved to a/b.tdm, both a/b.tdm and a/b.tdm/pics are refused as movie folders.
    if (same_file(movie, file) || path_lies_inside(movie.path, file.path)) {
      std::fprintf(stderr,
                   "tidemere-batch: the movie folder %s lies where the run's file %s is\nTry 'tidemere-batch --help'.\n",
                   folder.c_str(), name.c_str());
      return EXIT_BAD_ARGUMENTS;
    }
    // Only files directly in the movie folder can collide with a picture; a stats.csv there is
    // accepted.
    if (file.path.parent_path() == movie.path && is_movie_picture_name(file.path.filename().string())) {
      std::fprintf(stderr,
                   "tidemere-batch: the run's file %s would be overwritten by a picture of the movie in %s\n"
                   "Try 'tidemere-batch --help'.\n",
                   name.c_str(), folder.c_str());
      return EXIT_BAD_ARGUMENTS;
    }
  }
  return EXIT_DONE;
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

// Clashes are all looked for before writability, so a command line with both troubles returns the
// bad-arguments code. The input is not compared with the pool's output, because saving back over
// it is allowed.
int check_outputs(const std::string& input, const std::string& pool_output,
                  const std::vector<std::string>& other_outputs, const std::string& movie_folder) {
  for (size_t i = 0; i < other_outputs.size(); ++i) {
    const std::string& name = other_outputs[i];
    if (name.empty()) continue;
    if (!input.empty() && same_file(name, input)) return refuse_clash(name, "the input pool");
    if (!pool_output.empty() && same_file(name, pool_output)) return refuse_clash(name, "the pool's output");
    // Comparing only with earlier names tests each pair once and never a name with itself.
    for (size_t j = 0; j < i; ++j) {
      if (!other_outputs[j].empty() && same_file(name, other_outputs[j])) return refuse_clash(name, "another output");
    }
  }
  if (!movie_folder.empty()) {
    std::vector<std::string> files = other_outputs;
    files.push_back(input);
    files.push_back(pool_output);
    const int clash = check_movie_folder(movie_folder, files);
    if (clash != EXIT_DONE) return clash;
  }
  for (const std::string& name : other_outputs) {
    if (!name.empty() && !output_is_writable(name)) return EXIT_REFUSED;
  }
  if (!pool_output.empty() && !output_is_writable(pool_output)) return EXIT_REFUSED;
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
      // A failed fdopen leaves the descriptor open, so it is closed here, after the message has
      // used errno. The slot's stream is still null, which leaves the slot free.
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
    // The slot is released before the outcome is known, so a failed write doesn't use it up.
    output.stream = nullptr;
    const bool written = std::ferror(stream) == 0;
    // Buffered text may reach the disk only in fclose, so its result counts as much as the earlier
    // error flag, which had to be read while the stream existed. Calling fclose first in the
    // condition closes the stream even when a write had already failed.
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

int finish_standard_output(int result) { return finish_standard_output("tidemere-batch", result); }
