// What keeps a long headless run safe to stop and its outputs whole: stop
// signals, checks of the output files before the first frame, the statistics
// CSV written atomically, and write errors on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The first SIGINT or SIGTERM asks the run to stop at the next frame boundary
// (then it saves and reports as usual); a second ends the process at once,
// removing every temporary file first. Both exit 128 + the signal number.
void install_stop_signals();
// The signal that asked the run to stop, 0 while none came.
int stop_signal();
int exit_code_for_stop(int signal);
// The signal's name for a message, such as "SIGINT".
const char* stop_signal_name(int signal);

// Checks, before anything runs, that the outputs can be written: none names
// the input, the pool's output or another output (the same file by device and
// inode when it exists, else by its normalised path, links followed), and each
// can be created or replaced (a device, a FIFO or a folder cannot). The pool's
// output may be the input itself (run saves back over it). A movie folder may
// not be, nor lie inside, any of these files, and none of them may be one of
// its pictures. Empty names are skipped. Prints the reason and returns the exit
// code (0 when all is well; 2 for names that clash, 1 for a file that can't be written).
int check_outputs(const std::string& input, const std::string& pool_output,
                  const std::vector<std::string>& other_outputs, const std::string& movie_folder = "");

// Text outputs (the statistics CSV, the events) go to a temporary file and
// take their name only when closed, so a stopped or failed run never leaves
// half a file under that name, nor overwrites what was there.
// Opens one; nullptr, with the reason told, when it can't.
FILE* open_atomic_output(const std::string& name);
// Puts it in place (nullptr is fine); false, with the reason told, when not all
// of it was written: then the file that was there stays.
bool close_atomic_output(FILE* stream, const std::string& name);

// Flushes standard output; a failed write anywhere on it (a full disk, a closed
// pipe) turns a successful result into exit code 1, with a message.
int finish_standard_output(int result);
