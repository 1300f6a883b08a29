// One buffered handle, open from start-up to shut-down. Texts go through
// fputs, so a '%' in a swimbot file name is written like any other character.
#include "kit/K_file_io.h"

#include <cstdio>

namespace {

FILE* fp = nullptr;

}  // namespace

void K_open_file(const char* name) {
  if (fp) std::fclose(fp);
  fp = std::fopen(name, "w");
  K_print_text("DEBUG OUTPUT FILE:");
  K_new_line();
  K_print_text("------------------");
  K_new_line();
  K_new_line();
}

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
