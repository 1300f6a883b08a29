// What the headless runner's subcommands share: exit codes, the hand-over of
// the chosen work to main, and the argument helpers. Each subcommand adds
// itself to the command line in its own function (add_*_command) and, once its
// arguments are parsed and checked, hands main the work to run with
// choose_command.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>

constexpr int EXIT_DONE = 0;
constexpr int EXIT_REFUSED = 1;        // a file was refused or could not be written
constexpr int EXIT_BAD_ARGUMENTS = 2;  // also every CLI::ParseError

// The work of the chosen subcommand; returns the exit code.
using batch_command_type = std::function<int()>;

// Called from a subcommand's callback: main runs `command` after parsing.
void choose_command(batch_command_type command);
// What was chosen (empty when no subcommand ran).
const batch_command_type& chosen_command();

// Rejects the command line with this message (exit 2, with the hint to --help).
[[noreturn]] void reject_arguments(const std::string& message);

// --name N, a whole number 0 to 4294967295 without sign or blanks. *given (may
// be nullptr) is set when the option appears.
CLI::Option* add_count_option(CLI::App* command, const std::string& name, uint32_t* value, bool* given,
                              const std::string& help);
// --name VALUE, a non-empty text such as a file name.
CLI::Option* add_text_option(CLI::App* command, const std::string& name, std::string* value,
                             const std::string& help);

// The eleven mate criteria by their button names in lower case ("normal", "similar-color", ...):
// the criterion's value, or 0 for an unknown name; and the name of a value (1 to 11, else "none").
int criterion_from_name(const std::string& name);
const char* criterion_short_name(int criterion);
// --name CRITERION, one of the eleven names.
CLI::Option* add_criterion_option(CLI::App* command, const std::string& name, int* value, const std::string& help);
