// The knobs on the command line and the params subcommand.
#include "batch/params.h"

#include <cstdio>

#include "batch/common.h"
#include "io/parameter_file.h"

namespace {

// Puts a pool's knobs on the command line and prints them as a file to edit. Parsing fills an
// options struct; apply_parameter_options then lays the file, then the settings, over the knobs
// the caller hands in. The params command starts from the defaults held in params_options'
// absence, while new and run may start from knobs kept beside a pool.
parameter_options_type params_options;

const char PARAMS_FOOTER[] =
    "Prints every knob of a pool as a TOML file: each with its meaning, unit, range\n"
    "and default in comments. Edit the values and pass the file to new or run with\n"
    "--params FILE; --set NAME=VALUE (repeatable) changes one knob after the file.\n"
    "With --params and --set, prints the knobs they make. A pool run with other than\n"
    "the defaults keeps them beside its file (pool.tdm: pool.params.toml), and run\n"
    "--in continues with them.";

}  // namespace

void add_parameter_options(CLI::App* command, parameter_options_type* options) {
  add_text_option(command, "--params", &options->file,
                  "Reads the pool's knobs from this TOML file (tidemere-batch params prints one to edit).");
  // One setting per --set: the words after it stay the command line's.
  command
      ->add_option("--set", options->settings,
                   "Sets one knob after --params, such as --set mutation_chance=0.05 (repeatable).")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
}

bool apply_parameter_options(const parameter_options_type& options, parameters_type* parameters,
                             std::string* error) {
  // Works on a copy and hands it back only at the end: if the third setting is refused, the file
  // and the first two settings are dropped with it.
  parameters_type result = *parameters;
  if (!options.file.empty() && !read_parameter_file(options.file, &result, error)) return false;
  // Each setting lands on the result of those before it, so command-line order matters.
  for (const std::string& setting : options.settings) {
    if (!apply_parameter_setting(setting, &result, error)) return false;
  }
  *parameters = result;
  return true;
}

void add_params_command(CLI::App* app) {
  CLI::App* command = app->add_subcommand("params", "Prints every knob of a pool as a commented TOML file.");
  add_parameter_options(command, &params_options);
  command->footer(PARAMS_FOOTER);
  command->callback([] {
    choose_command([] {
      parameters_type parameters;
      std::string error;
      if (!apply_parameter_options(params_options, &parameters, &error)) {
        std::fprintf(stderr, "tidemere-batch: %s\n", error.c_str());
        return EXIT_BAD_ARGUMENTS;
      }
      // Only the TOML text goes to stdout and errors go to stderr, so the output can be redirected
      // straight into a file for --params.
      std::fputs(parameter_file_text(parameters).c_str(), stdout);
      return EXIT_DONE;
    });
  });
}
