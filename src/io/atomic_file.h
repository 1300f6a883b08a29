// Whole-file replacement that never destroys the file it replaces: the bytes go
// to a temporary file in the same folder, which is flushed to the disk, closed
// and only then renamed over the target. A failure at any step removes the
// temporary file and leaves the target as it was.
//
// The target is what the name leads to: a symbolic link is followed, so the
// file it points at is replaced and the link stays. Only a regular file that
// may be written is replaced (never a device, a FIFO, a folder or a read-only
// file), and the new file keeps the replaced one's permissions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

constexpr int ATOMIC_FILE_MAX_NAME = 4096;  // bytes of a file name, with its terminator
constexpr int ATOMIC_FILE_MAX_REASON = 256;

// The system calls the replacement goes through, so a test can make any one of
// them fail. Each returns what its POSIX namesake returns and sets errno.
struct atomic_file_operations_type {
  int (*open_file)(const char* name);  // create exclusively for writing; a descriptor or -1
  ssize_t (*write_bytes)(int descriptor, const void* data, size_t size);
  int (*flush_to_disk)(int descriptor);
  int (*close_file)(int descriptor);
  int (*rename_file)(const char* from, const char* to);
};

// The real operations, for a test that fails one step and keeps the others.
const atomic_file_operations_type& default_atomic_file_operations();
// Installs a set of operations; nullptr restores the real ones.
void set_atomic_file_operations(const atomic_file_operations_type* operations);

struct atomic_file_type {
  int descriptor;    // of the temporary file; -1 when none is open
  int pending_slot;  // where a signal handler finds its name; -1 for none
  bool failed;     // a step failed; the reason says which and why
  char name[ATOMIC_FILE_MAX_NAME];  // the target, with symbolic links followed
  char temporary_name[ATOMIC_FILE_MAX_NAME];
  char reason[ATOMIC_FILE_MAX_REASON];
};

// Creates the temporary file beside `name`. False (with the reason) when it
// cannot be created; nothing is left behind then.
bool begin_atomic_file(atomic_file_type* file, const char* name);
// Appends bytes; after a failure it does nothing and returns false.
bool write_atomic_file(atomic_file_type* file, const uint8_t* data, size_t size);
// Flushes, closes and renames the temporary file over the target. On any
// failure, now or earlier, the temporary file is removed and the result is false.
bool commit_atomic_file(atomic_file_type* file);
// Gives up: closes and removes the temporary file.
void abandon_atomic_file(atomic_file_type* file);

// Whether a save to `name` can be made now: the target is a writable regular
// file or does not exist yet, and a temporary file can be created beside it
// (one is made and removed at once). False with the reason otherwise.
bool atomic_file_can_be_written(const char* name, char* reason, size_t reason_size);

// For a signal handler that ends the process at once: removes the temporary
// files of the saves in progress, if any. Async-signal-safe.
void remove_pending_atomic_files();

// The whole sequence for bytes already in memory.
bool write_file_atomically(const char* name, const uint8_t* data, size_t size, char* reason, size_t reason_size);
