// Invariants: the target file is touched only by the final rename, which
// either replaces it whole or not at all; a temporary file exists only between
// a successful begin and the commit or abandon that follows, and every failed
// path removes it. The temporary name is the target's name, the process id and
// ".tmp", created exclusively so two processes saving the same pool never
// share one.
#include "io/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int open_exclusively(const char* name) {
  return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ssize_t write_some(int descriptor, const void* data, size_t size) { return ::write(descriptor, data, size); }

int flush_descriptor(int descriptor) { return ::fsync(descriptor); }

int close_descriptor(int descriptor) { return ::close(descriptor); }

int rename_path(const char* from, const char* to) { return std::rename(from, to); }

constexpr atomic_file_operations_type real_operations = {open_exclusively, write_some, flush_descriptor,
                                                         close_descriptor, rename_path};

const atomic_file_operations_type* operations = &real_operations;

void fail(atomic_file_type* file, const char* step, int error) {
  file->failed = true;
  std::snprintf(file->reason, sizeof file->reason, "%s failed: %s", step, std::strerror(error));
}

void remove_temporary(atomic_file_type* file) {
  if (file->descriptor >= 0) {
    operations->close_file(file->descriptor);
    file->descriptor = -1;
  }
  if (file->temporary_name[0] != '\0') {
    ::unlink(file->temporary_name);
    file->temporary_name[0] = '\0';
  }
}

// The rename is durable only once the folder's entry is on the disk too. A
// failure here cannot be undone (the new file is already in place), so it is
// not reported.
void flush_folder_of(const char* name) {
  char folder[ATOMIC_FILE_MAX_NAME];
  std::snprintf(folder, sizeof folder, "%s", name);
  char* slash = std::strrchr(folder, '/');
  if (slash == nullptr) {
    std::snprintf(folder, sizeof folder, ".");
  } else if (slash == folder) {
    folder[1] = '\0';
  } else {
    *slash = '\0';
  }
  const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

const atomic_file_operations_type& default_atomic_file_operations() { return real_operations; }

void set_atomic_file_operations(const atomic_file_operations_type* replacement) {
  operations = replacement ? replacement : &real_operations;
}

bool begin_atomic_file(atomic_file_type* file, const char* name) {
  file->descriptor = -1;
  file->failed = false;
  file->name[0] = '\0';
  file->temporary_name[0] = '\0';
  file->reason[0] = '\0';
  const size_t length = name ? std::strlen(name) : 0;
  // Room for the longest temporary suffix: ".<pid>.<n>.tmp".
  if (length == 0 || length + 32 >= sizeof file->temporary_name) {
    file->failed = true;
    std::snprintf(file->reason, sizeof file->reason, "the file name is empty or too long");
    return false;
  }
  std::snprintf(file->name, sizeof file->name, "%s", name);
  char candidate[ATOMIC_FILE_MAX_NAME];
  const long process = static_cast<long>(::getpid());
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt == 0) {
      std::snprintf(candidate, sizeof candidate, "%s.%ld.tmp", name, process);
    } else {
      std::snprintf(candidate, sizeof candidate, "%s.%ld.%d.tmp", name, process, attempt);
    }
    const int descriptor = operations->open_file(candidate);
    if (descriptor >= 0) {
      file->descriptor = descriptor;
      std::snprintf(file->temporary_name, sizeof file->temporary_name, "%s", candidate);
      return true;
    }
    if (errno != EEXIST) break;  // a leftover of a crashed save with our id: try another name
  }
  fail(file, "creating the temporary file", errno);
  return false;
}

bool write_atomic_file(atomic_file_type* file, const uint8_t* data, size_t size) {
  if (file->failed || file->descriptor < 0) return false;
  while (size > 0) {
    const ssize_t written = operations->write_bytes(file->descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(file, "writing", errno);
      return false;
    }
    if (written == 0) {  // no progress and no error: treat as a full disk rather than spin
      fail(file, "writing", ENOSPC);
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool commit_atomic_file(atomic_file_type* file) {
  if (file->failed || file->descriptor < 0) {
    if (!file->failed) {
      file->failed = true;
      std::snprintf(file->reason, sizeof file->reason, "no temporary file is open");
    }
    remove_temporary(file);
    return false;
  }
  if (operations->flush_to_disk(file->descriptor) != 0) {
    fail(file, "flushing to the disk", errno);
    remove_temporary(file);
    return false;
  }
  const int descriptor = file->descriptor;
  file->descriptor = -1;
  // A failed close may mean the data never reached the file: the descriptor is
  // gone either way, so only the name is left to remove.
  if (operations->close_file(descriptor) != 0) {
    fail(file, "closing", errno);
    remove_temporary(file);
    return false;
  }
  if (operations->rename_file(file->temporary_name, file->name) != 0) {
    fail(file, "renaming over the target", errno);
    remove_temporary(file);
    return false;
  }
  file->temporary_name[0] = '\0';
  flush_folder_of(file->name);
  return true;
}

void abandon_atomic_file(atomic_file_type* file) { remove_temporary(file); }

bool write_file_atomically(const char* name, const uint8_t* data, size_t size, char* reason, size_t reason_size) {
  atomic_file_type file;
  bool ok = begin_atomic_file(&file, name);
  if (ok) ok = write_atomic_file(&file, data, size);
  if (ok) {
    ok = commit_atomic_file(&file);
  } else {
    abandon_atomic_file(&file);
  }
  if (!ok && reason && reason_size > 0) std::snprintf(reason, reason_size, "%s", file.reason);
  return ok;
}
