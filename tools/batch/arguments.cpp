// The argument helpers every subcommand uses.
#include <cerrno>
#include <cstdlib>

#include "batch/batch.h"

namespace {

// Turns option text into values while the command line is parsed: each helper registers a callback
// that checks the text, stores it through the caller's pointer and returns the option for further
// settings. Text that fails its check leaves the target unchanged and ends in reject_arguments,
// which throws.
bool parse_count(const std::string& text, uint32_t* value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;  // no sign, no blank
  // strtoull reports overflow through errno but does not clear it on success, so an error left
  // from earlier would reject a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

void reject_arguments(const std::string& message) { throw CLI::ValidationError(message); }

CLI::Option* add_count_option(CLI::App* command, const std::string& name, uint32_t* value, bool* given,
                              const std::string& help) {
  CLI::Option* option = command->add_option_function<std::string>(
      name,
      [name, value, given](const std::string& text) {
        if (!parse_count(text, value)) reject_arguments(name + " needs a whole number 0 to 4294967295, not " + text);
        if (given != nullptr) *given = true;
      },
      help);
  return option->type_name("N");
}

CLI::Option* add_text_option(CLI::App* command, const std::string& name, std::string* value,
                             const std::string& help) {
  CLI::Option* option = command->add_option_function<std::string>(
      name,
      [name, value](const std::string& text) {
        if (text.empty()) reject_arguments("missing value for " + name);
        *value = text;
      },
      help);
  return option->type_name("FILE");
}
