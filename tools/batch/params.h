// The pool's knobs on the runner's command line: --params FILE and repeatable
// --set NAME=VALUE (applied after the file, in order), and the params
// subcommand that prints every knob as a commented file to edit and pass back.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "sim/parameters.h"

struct parameter_options_type {
  std::string file;                   // --params; empty when not given
  std::vector<std::string> settings;  // --set, in the order given
};

// Adds --params FILE and --set NAME=VALUE to a subcommand.
void add_parameter_options(CLI::App* command, parameter_options_type* options);
// Applies the file, then the settings, over *parameters; false with the message
// (file, line and knob) in *error, *parameters untouched.
bool apply_parameter_options(const parameter_options_type& options, parameters_type* parameters,
                             std::string* error);

void add_params_command(CLI::App* app);
