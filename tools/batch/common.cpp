// The hand-over of the chosen work and the argument helpers every subcommand uses.
#include "batch/common.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "sim/attraction.h"
#include "sim/parameters.h"

namespace {

// Carries the work of a subcommand from its parse callback to whoever runs it, and checks option
// values on the way. A subcommand's callback stores a function with choose_command, and
// chosen_command hands it back after parsing. The option helpers write through pointers kept in
// their callbacks, so the targets must outlive the parse.
bool parse_count(const std::string& text, uint32_t* value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;  // no sign, no blank
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // Three failures meet here: a number beyond 64 bits sets errno, trailing text as in 12a stops
  // end early, and 4294967296 parses but exceeds 32 bits.
  if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

// Empty until choose_command runs; a second call replaces the first choice.
batch_command_type chosen;

}  // namespace

void choose_command(batch_command_type command) { chosen = std::move(command); }

const batch_command_type& chosen_command() { return chosen; }

// The names are the knob files' (sim/parameters), so a criterion reads alike everywhere.
int criterion_from_name(const std::string& name) { return criterion_from_parameter_name(name.c_str()); }

const char* criterion_short_name(int criterion) { return criterion_parameter_name(criterion); }

CLI::Option* add_criterion_option(CLI::App* command, const std::string& name, int* value, const std::string& help) {
  CLI::Option* option = command->add_option_function<std::string>(
      name,
      [name, value](const std::string& text) {
        *value = criterion_from_name(text);
        // 0 stands for an unknown name, so the list of valid names is built from 1 upwards, and
        // only when it is needed for the message.
        if (*value == 0) {
          std::string known;
          for (int c = 1; c < NUM_ATTRACTIONS; c++) {
            known += std::string(c > 1 ? ", " : "") + criterion_parameter_name(c);
          }
          reject_arguments("unknown criterion: " + text + " (one of " + known + ")");
        }
      },
      help);
  return option->type_name("CRITERION");
}

void reject_arguments(const std::string& message) { throw CLI::ValidationError(message); }

CLI::Option* add_count_option(CLI::App* command, const std::string& name, uint32_t* value, bool* given,
                              const std::string& help) {
  CLI::Option* option = command->add_option_function<std::string>(
      name,
      [name, value, given](const std::string& text) {
        if (!parse_count(text, value)) reject_arguments(name + " needs a whole number 0 to 4294967295, not " + text);
        // Set only after the number was accepted, which lets a caller tell an explicit 0 from an
        // absent option.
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
