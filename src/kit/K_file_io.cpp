// One buffered handle, open from start-up to shut-down. Texts go through
// fputs, so a '%' in a swimbot file name is written like any other character.
// The file is opened without blocking and only a regular file is written: a
// FIFO or a device under the debug file's name must not hold up start-up.
#include "kit/K_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

FILE* fp = nullptr;

// A regular file opened for writing and emptied, or nullptr (said on stderr
// when something other than a regular file is there).
FILE* open_regular_file(const char* name) {
  const int descriptor = ::open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == ENXIO) {  // a FIFO that nobody reads
      std::fprintf(stderr, "Tidemere: '%s' is not a regular file; going on without the debug file\n", name);
    }
    return nullptr;
  }
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    std::fprintf(stderr, "Tidemere: '%s' is not a regular file; going on without the debug file\n", name);
    ::close(descriptor);
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(descriptor, 0) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  FILE* file = ::fdopen(descriptor, "w");
  if (file == nullptr) ::close(descriptor);
  return file;
}

}  // namespace

void K_open_file(const char* name) {
  if (fp) std::fclose(fp);
  fp = open_regular_file(name);
  K_print_text("DEBUG OUTPUT FILE:");
  K_new_line();
  K_print_text("------------------");
  K_new_line();
  K_new_line();
}

bool K_file_is_open() { return fp != nullptr; }

void K_print_int(int n) {
  if (!fp) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  std::fputs(digits, fp);
}

void K_print_text(const char* text) {
  if (!fp || !text) return;
  std::fputs(text, fp);
}

void K_new_line() {
  if (fp) std::fputc('\n', fp);
}

void K_close_file() {
  if (!fp) return;
  std::fclose(fp);
  fp = nullptr;
}
