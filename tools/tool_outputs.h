// How every tool writes its outputs: through the atomic writer (a temporary
// file beside the target, every step checked, then a rename), so a failed or
// stopped write leaves the earlier file as it was; never into a device or a
// FIFO (the writer refuses anything but a regular file, and never removes it);
// and never over one of the run's inputs or another of its outputs, which the
// tools check with same_file before they start.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "io/atomic_file.h"
#include "kit/K_png.h"

// What a name leads to once every link is followed: the file's device and inode
// when it exists, and the normalised absolute path in any case (a missing file
// is named by its folder, links followed, and its own name).
struct output_identity_type {
  bool exists;
  dev_t device;
  ino_t inode;
  std::filesystem::path path;
};

inline output_identity_type output_identity(const std::string& name) {
  namespace fs = std::filesystem;
  output_identity_type identity = {false, 0, 0, {}};
  std::error_code error;
  fs::path path = fs::absolute(name, error);
  if (error) path = name;
  // A link to a file not made yet names that file (as the writer follows it).
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(path, error)); links++) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path canonical = fs::weakly_canonical(path, error);
  identity.path = error ? path.lexically_normal() : canonical;
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  return identity;
}

// Two names for one file: the same device and inode when both exist, else the same normalised path.
inline bool same_file(const output_identity_type& a, const output_identity_type& b) {
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.path == b.path;
}
inline bool same_file(const std::string& a, const std::string& b) {
  return same_file(output_identity(a), output_identity(b));
}

// Whether `inner` lies strictly inside `outer` (both normalised).
inline bool path_lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  std::string folder = outer.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string path = inner.string();
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         (folder == "/" || path[folder.size()] == '/');
}

// Whether an output can be written now (see atomic_file_can_be_written); the reason when not.
inline bool output_can_be_written(const std::string& name, std::string* reason) {
  char why[ATOMIC_FILE_MAX_REASON] = "";
  if (atomic_file_can_be_written(name.c_str(), why, sizeof why)) return true;
  *reason = why;
  return false;
}

// Writes an image as a PNG file through the atomic writer; false with the reason when it was not written.
inline bool append_png_bytes(void* file, const uint8_t* data, size_t size) {
  return write_atomic_file(static_cast<atomic_file_type*>(file), data, size);
}
inline bool write_png_atomically(const std::string& name, const K_back_buffer_type& image, int scale,
                                 std::string* reason, K_png_compression compression = K_PNG_STANDARD) {
  atomic_file_type file;
  if (!begin_atomic_file(&file, name.c_str())) {
    *reason = file.reason;
    return false;
  }
  if (!K_encode_png(image, scale, append_png_bytes, &file, compression)) {
    *reason = file.failed ? file.reason : "the picture could not be encoded";
    abandon_atomic_file(&file);
    return false;
  }
  if (!commit_atomic_file(&file)) {
    *reason = file.reason;
    return false;
  }
  return true;
}

// At the end of a tool: a failed write anywhere on standard output (a full disk,
// a closed pipe, --help into /dev/full) turns success into exit code 1, with a message.
inline int finish_standard_output(const char* program, int result) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return result;
  std::fprintf(stderr, "%s: couldn't write to standard output: %s\n", program,
               errno != 0 ? std::strerror(errno) : "write error");
  return result == 0 ? 1 : result;
}
