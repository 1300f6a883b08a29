// Invariants: the target file is touched only by the final rename, which
// either replaces it whole or not at all; a temporary file exists only between
// a successful begin and the commit or abandon that follows, and every failed
// path removes it. The temporary file lies in the target's own folder (after
// symbolic links are followed, so the rename never crosses to another file
// system) and is named from a short prefix of the target's name, the process id
// and ".tmp": never longer than a file name may be, and created exclusively so
// two processes saving the same pool never share one.
#include "io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// Links followed before giving up, as the system does.
constexpr int MOST_LINKS = 40;
// Bytes of the target's name kept in the temporary name, leaving room for
// ".<pid>.<n>.tmp" within the longest name a folder entry may have.
constexpr size_t TEMPORARY_PREFIX_BYTES = NAME_MAX - 40;

// The temporary files of the saves in progress (a program may have a few open
// at once), for a signal handler to remove.
constexpr int MOST_PENDING = 8;
char pending_name[MOST_PENDING][ATOMIC_FILE_MAX_NAME];
volatile sig_atomic_t pending[MOST_PENDING] = {};

int free_pending_slot() {
  for (int slot = 0; slot < MOST_PENDING; ++slot) {
    if (!pending[slot]) return slot;
  }
  return -1;  // not tracked: only a signal could leave it behind
}

void clear_pending(atomic_file_type* file) {
  if (file->pending_slot >= 0) pending[file->pending_slot] = 0;
  file->pending_slot = -1;
}

void fail(atomic_file_type* file, const char* step, int error) {
  file->failed = true;
  std::snprintf(file->reason, sizeof file->reason, "%s failed: %s", step, std::strerror(error));
}

void refuse(atomic_file_type* file, const char* why) {
  file->failed = true;
  std::snprintf(file->reason, sizeof file->reason, "%s", why);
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
  clear_pending(file);
}

// The folder part of a path ("." for a bare name) and the name after it.
void split_path(const char* path, char* folder, size_t folder_size, const char** base) {
  std::snprintf(folder, folder_size, "%s", path);
  char* slash = std::strrchr(folder, '/');
  if (slash == nullptr) {
    std::snprintf(folder, folder_size, ".");
    *base = path;
  } else {
    *base = path + (slash - folder) + 1;
    if (slash == folder) {
      folder[1] = '\0';
    } else {
      *slash = '\0';
    }
  }
}

// The rename is durable only once the folder's entry is on the disk too. A
// failure here cannot be undone (the new file is already in place), so it is
// not reported.
void flush_folder_of(const char* name) {
  char folder[ATOMIC_FILE_MAX_NAME];
  const char* base = nullptr;
  split_path(name, folder, sizeof folder, &base);
  const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Follows symbolic links from `name` into file->name. *exists tells whether the
// target is there (with its status in *status) or will be created.
bool find_target(atomic_file_type* file, const char* name, struct stat* status, bool* exists) {
  char path[ATOMIC_FILE_MAX_NAME];
  std::snprintf(path, sizeof path, "%s", name);
  for (int links = 0;; ++links) {
    if (::lstat(path, status) != 0) {
      if (errno != ENOENT) {
        fail(file, "looking at the file", errno);
        return false;
      }
      *exists = false;
      break;
    }
    if (!S_ISLNK(status->st_mode)) {
      *exists = true;
      break;
    }
    if (links == MOST_LINKS) {
      fail(file, "following symbolic links", ELOOP);
      return false;
    }
    char link[ATOMIC_FILE_MAX_NAME];
    const ssize_t length = ::readlink(path, link, sizeof link - 1);
    if (length < 0) {
      fail(file, "reading the symbolic link", errno);
      return false;
    }
    link[length] = '\0';
    char next[ATOMIC_FILE_MAX_NAME];
    int written;
    if (link[0] == '/') {
      written = std::snprintf(next, sizeof next, "%s", link);
    } else {  // relative to the folder holding the link
      char folder[ATOMIC_FILE_MAX_NAME];
      const char* base = nullptr;
      split_path(path, folder, sizeof folder, &base);
      written = std::snprintf(next, sizeof next, "%s/%s", folder, link);
    }
    if (written < 0 || static_cast<size_t>(written) >= sizeof next) {
      fail(file, "following symbolic links", ENAMETOOLONG);
      return false;
    }
    std::memcpy(path, next, sizeof path);
  }
  std::snprintf(file->name, sizeof file->name, "%s", path);
  if (!*exists) return true;
  if (!S_ISREG(status->st_mode)) {
    // Never opened, written or removed: a FIFO would block, a device swallow the bytes.
    const char* kind = S_ISFIFO(status->st_mode)                                ? "a FIFO"
                       : S_ISCHR(status->st_mode) || S_ISBLK(status->st_mode) ? "a device"
                       : S_ISDIR(status->st_mode)                               ? "a folder"
                                                                                : "something";
    char why[ATOMIC_FILE_MAX_REASON];
    std::snprintf(why, sizeof why, "it is %s, not a regular file, so a save does not replace it", kind);
    refuse(file, why);
    return false;
  }
  // Write permission for no one, or not for us: the user meant to keep it.
  if ((status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path, W_OK) != 0) {
    refuse(file, "it is read-only, so a save does not replace it");
    return false;
  }
  return true;
}

}  // namespace

const atomic_file_operations_type& default_atomic_file_operations() { return real_operations; }

void set_atomic_file_operations(const atomic_file_operations_type* replacement) {
  operations = replacement ? replacement : &real_operations;
}

bool begin_atomic_file(atomic_file_type* file, const char* name) {
  file->descriptor = -1;
  file->pending_slot = -1;
  file->failed = false;
  file->name[0] = '\0';
  file->temporary_name[0] = '\0';
  file->reason[0] = '\0';
  const size_t length = name ? std::strlen(name) : 0;
  if (length == 0 || length >= sizeof file->name) {
    refuse(file, "the file name is empty or too long");
    return false;
  }
  struct stat status {};
  bool exists = false;
  if (!find_target(file, name, &status, &exists)) return false;

  char folder[ATOMIC_FILE_MAX_NAME];
  const char* base = nullptr;
  split_path(file->name, folder, sizeof folder, &base);
  const int prefix = static_cast<int>(std::min(std::strlen(base), TEMPORARY_PREFIX_BYTES));
  const bool in_a_folder = std::strchr(file->name, '/') != nullptr;
  const long process = static_cast<long>(::getpid());
  for (int attempt = 0; attempt < 10; ++attempt) {
    char suffix[48];
    if (attempt == 0) {
      std::snprintf(suffix, sizeof suffix, ".%ld.tmp", process);
    } else {
      std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", process, attempt);
    }
    char candidate[ATOMIC_FILE_MAX_NAME];
    const int written = std::snprintf(candidate, sizeof candidate, "%s%s%.*s%s", in_a_folder ? folder : "",
                                      in_a_folder ? "/" : "", prefix, base, suffix);
    if (written < 0 || static_cast<size_t>(written) >= sizeof candidate) {
      refuse(file, "the file name is too long");
      return false;
    }
    // Named before it exists, so a signal can never leave it behind.
    file->pending_slot = free_pending_slot();
    if (file->pending_slot >= 0) {
      std::memcpy(pending_name[file->pending_slot], candidate, sizeof candidate);
      pending[file->pending_slot] = 1;
    }
    const int descriptor = operations->open_file(candidate);
    if (descriptor >= 0) {
      file->descriptor = descriptor;
      std::snprintf(file->temporary_name, sizeof file->temporary_name, "%s", candidate);
      if (!exists) return true;
      // The new file takes the place of the old one with its owner, where we
      // may give it (a change of owner clears set-id bits, so it comes first),
      // and its permissions.
      if (::fchown(descriptor, status.st_uid, status.st_gid) != 0) {
        // Not ours to give: the file stays ours, with the permissions below.
      }
      if (::fchmod(descriptor, status.st_mode & 07777) != 0) {
        fail(file, "keeping the file's permissions", errno);
        remove_temporary(file);
        return false;
      }
      return true;
    }
    const int error = errno;
    clear_pending(file);
    errno = error;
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
  clear_pending(file);
  flush_folder_of(file->name);
  return true;
}

void abandon_atomic_file(atomic_file_type* file) { remove_temporary(file); }

bool write_file_atomically(const char* name, const uint8_t* data, size_t size, char* reason, size_t reason_size) {
  atomic_file_type file;
  bool ok = begin_atomic_file(&file, name);
  if (ok) {
    write_atomic_file(&file, data, size);  // a failed write fails the commit, which cleans up
    ok = commit_atomic_file(&file);
  }
  if (!ok && reason && reason_size > 0) std::snprintf(reason, reason_size, "%s", file.reason);
  return ok;
}

bool atomic_file_can_be_written(const char* name, char* reason, size_t reason_size) {
  atomic_file_type file;
  const bool ok = begin_atomic_file(&file, name);
  abandon_atomic_file(&file);
  if (!ok && reason && reason_size > 0) std::snprintf(reason, reason_size, "%s", file.reason);
  return ok;
}

void remove_pending_atomic_files() {
  for (int slot = 0; slot < MOST_PENDING; ++slot) {
    if (pending[slot]) ::unlink(pending_name[slot]);
  }
}
