// What keeps a long headless run safe to stop and its outputs whole: stop
// signals, checks of the output files before the first frame, the statistics
// CSV written atomically, and write errors on standard output.
#pragma once

#include <cstdio>
#include <string>

#include "io/atomic_file.h"

// The first SIGINT or SIGTERM asks the run to stop at the next frame boundary
// (then it saves and reports as usual); a second ends the process at once,
// removing every temporary file first. Both exit 128 + the signal number.
void install_stop_signals();
// The signal that asked the run to stop, 0 while none came.
int stop_signal();
int exit_code_for_stop(int signal);
// The signal's name for a message, such as "SIGINT".
const char* stop_signal_name(int signal);

// Checks, before anything runs, that the outputs can be written: no output
// names the input or another output, and each can be created or replaced.
// Prints the reason and returns the exit code (0 when all is well).
int check_outputs(const std::string& input, const std::string& pool_output, const std::string& csv_output);

// The statistics CSV goes to a temporary file and takes its name only when
// the run ends, so a stopped or failed run never leaves half a file behind
// under that name (nor overwrites a file that was there).
struct csv_output_type {
  atomic_file_type file;
  bool open = false;
};
// False (with the message printed) when the file cannot be started.
bool begin_csv_output(csv_output_type* csv, const std::string& name, const char* header);
// Formatted like printf; a failed write is remembered and reported at the end.
[[gnu::format(printf, 2, 3)]] void write_csv_output(csv_output_type* csv, const char* format, ...);
// Puts the file in place; false (with the message printed) when any write failed.
bool finish_csv_output(csv_output_type* csv, const std::string& name);

// Flushes standard output; a failed write anywhere on it (a full disk, a closed
// pipe) turns a successful result into exit code 1, with a message.
int finish_standard_output(int result);
