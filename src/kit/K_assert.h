// Fatal assertions: a broken invariant names its expression, file and line,
// then ends the process. They stay on in every build.
#pragma once

// Receives a failed assertion. The default prints to stderr, shows the host
// services' message box when there is one, and exits. Must not return.
using K_assert_handler = void (*)(const char* expression, const char* file, int line);

// Installs a handler; nullptr restores the default. Returns the previous one.
K_assert_handler K_set_assert_handler(K_assert_handler handler);

[[noreturn]] void K_assertion_failed(const char* expression, const char* file, int line);

#define K_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : K_assertion_failed(#expression, __FILE__, __LINE__))

// For assertions whose reported text is fixed apart from the expression checked.
#define K_ASSERT_TEXT(expression, text) \
  ((expression) ? static_cast<void>(0) : K_assertion_failed(text, __FILE__, __LINE__))
