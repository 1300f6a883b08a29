// Numbered pictures. The next number is one past the highest in the folder
// (a gap left by a deleted picture is not filled, so the numbers keep the
// order the pictures were taken in). The picture is encoded into a temporary
// file beside the target, and renamed into place only while the name is still
// free; a name taken meanwhile moves the picture to the next number.
#include "app/window_picture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/atomic_file.h"
#include "kit/K_file_io.h"
#include "kit/K_host_services.h"
#include "kit/K_png.h"
#include "ui/notice.h"

namespace {

constexpr char PREFIX[] = "tidemere_";
constexpr char SUFFIX[] = ".png";
constexpr int ATTEMPTS = 5;  // names tried when one is taken between the choice and the rename

bool write_to_atomic_file(void* context, const uint8_t* data, size_t size) {
  return write_atomic_file(static_cast<atomic_file_type*>(context), data, size);
}

// The highest picture number in the folder, 0 for none; false when the folder cannot be read.
bool highest_picture_number(int* highest, char (&reason)[PICTURE_REASON_BYTES]) {
  const char* folder = K_host_services().folder;
  DIR* d = ::opendir(folder != nullptr && folder[0] != '\0' ? folder : ".");
  if (d == nullptr) {
    std::snprintf(reason, sizeof reason, "the folder cannot be read: %s", std::strerror(errno));
    return false;
  }
  *highest = 0;
  while (const dirent* entry = ::readdir(d)) {
    const int n = picture_number_of(entry->d_name);
    if (n > *highest) *highest = n;
  }
  ::closedir(d);
  return true;
}

bool taken(const char* path) {
  struct stat status {};
  return ::lstat(path, &status) == 0 || errno != ENOENT;
}

}  // namespace

int picture_number_of(const char* name) {
  const size_t length = std::strlen(name);
  const size_t prefix = sizeof PREFIX - 1;
  const size_t suffix = sizeof SUFFIX - 1;
  if (length <= prefix + suffix || std::strncmp(name, PREFIX, prefix) != 0 ||
      std::strcmp(name + length - suffix, SUFFIX) != 0)
    return 0;
  int n = 0;
  for (size_t i = prefix; i < length - suffix; i++) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
    if (n > PICTURE_NUMBER_MAX) return 0;
  }
  return n;
}

void picture_name(int n, char (&name)[PICTURE_NAME_BYTES]) { std::snprintf(name, sizeof name, "%s%03d%s", PREFIX, n, SUFFIX); }

picture_outcome_type save_numbered_picture(const K_back_buffer_type& image) {
  picture_outcome_type outcome = {};
  int highest = 0;
  if (!highest_picture_number(&highest, outcome.reason)) return outcome;
  for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
    const int n = highest + 1 + attempt;
    if (n > PICTURE_NUMBER_MAX) {
      std::snprintf(outcome.reason, sizeof outcome.reason, "the folder already holds picture %d", PICTURE_NUMBER_MAX);
      return outcome;
    }
    picture_name(n, outcome.name);
    char path[K_FILE_LOCATION_BYTES];
    if (!K_file_location(outcome.name, path)) {
      std::snprintf(outcome.reason, sizeof outcome.reason, "the folder's name is too long");
      return outcome;
    }
    if (taken(path)) continue;
    atomic_file_type file;
    if (!begin_atomic_file(&file, path)) {
      std::snprintf(outcome.reason, sizeof outcome.reason, "%s", file.reason);
      return outcome;
    }
    if (!K_encode_png(image, 1, write_to_atomic_file, &file)) {
      std::snprintf(outcome.reason, sizeof outcome.reason, "%s", file.failed ? file.reason : "there is no picture");
      abandon_atomic_file(&file);
      return outcome;
    }
    if (taken(path)) {  // another program took the name meanwhile: never write over it
      abandon_atomic_file(&file);
      continue;
    }
    if (!commit_atomic_file(&file)) {
      std::snprintf(outcome.reason, sizeof outcome.reason, "%s", file.reason);
      return outcome;
    }
    outcome.saved = true;
    return outcome;
  }
  std::snprintf(outcome.reason, sizeof outcome.reason, "every name tried was taken");
  return outcome;
}

void save_window_picture(uint32_t now) {
  const picture_outcome_type outcome = save_numbered_picture(K_get_back_buffer());
  char text[NOTICE_BYTES];
  if (outcome.saved) {
    std::snprintf(text, sizeof text, "Picture saved as %s", outcome.name);
    K_print_text("Picture saved as '");
    K_print_text(outcome.name);
    K_print_text("'");
  } else {
    if (std::snprintf(text, sizeof text, "The picture was not saved: %s", outcome.reason) < 0) text[0] = '\0';
    K_print_text("Oops, the picture was not saved: ");
    K_print_text(outcome.reason);
  }
  K_new_line();
  post_notice(text, !outcome.saved, now);
}
