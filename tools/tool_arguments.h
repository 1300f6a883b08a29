// The command line of the small picture tools, whose only arguments are file or
// folder names: --help answers with the usage, and any other option is refused
// rather than taken for a name.
#pragma once

#include <cstdio>
#include <cstring>

#include "tool_outputs.h"

// True when the program should go on; otherwise *exit_code is what it returns
// (0 after --help, 1 when the usage could not be written, 2 for an unknown option).
inline bool tool_arguments_are_usable(int argc, char** argv, const char* program, const char* usage,
                                      int* exit_code) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      *exit_code = finish_standard_output(program, 0);
      return false;
    }
  }
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n%s", program, argv[i], usage);
      *exit_code = 2;
      return false;
    }
  }
  return true;
}
