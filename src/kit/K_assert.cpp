// One route for every failed assertion, so the host can show it before exit.
#include "kit/K_assert.h"

#include <cstdio>
#include <cstdlib>

#include "kit/K_host_services.h"

namespace {

// On stderr, and in the host's message box when it has one.
[[noreturn]] void print_and_exit(const char* expression, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d", expression, file, line);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  const K_host_services_type& host = K_host_services();
  if (host.message_box != nullptr) host.message_box("Tidemere", text);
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
