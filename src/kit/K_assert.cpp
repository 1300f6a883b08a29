// One route for every failed assertion, so the host can show it before exit.
#include "kit/K_assert.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void print_and_exit(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::fflush(stderr);
  std::_Exit(3);
}

K_assert_handler current_handler = print_and_exit;

}  // namespace

K_assert_handler K_set_assert_handler(K_assert_handler handler) {
  K_assert_handler previous = current_handler;
  current_handler = handler ? handler : print_and_exit;
  return previous;
}

void K_assertion_failed(const char* expression, const char* file, int line) {
  current_handler(expression, file, line);
  // A handler that returns would let a broken invariant run on.
  print_and_exit(expression, file, line);
}
