// tidemere-batch: runs a pool without a window and without frame pacing,
// through the same controller start-up and frame as the desktop program, so a
// seed gives the same pool bit for bit. The subcommands live in tools/batch/.
// Exit codes: 0 done, 1 a file was refused or could not be written, 2 bad
// arguments, 3 a failed assertion, 130 and 143 stopped by SIGINT and SIGTERM.
#include <cstdio>

#include "batch/common.h"
#include "batch/inspect.h"
#include "batch/params.h"
#include "batch/pictures.h"
#include "batch/pool_run.h"
#include "batch/safe_run.h"
#include "batch/sweep.h"

namespace {

const char FOOTER[] =
    "For example:\n"
    "  tidemere-batch new --kind froggies --seed 10 --frames 20000 --out pool.tdm\n"
    "  tidemere-batch run --in pool.tdm --frames 5000 --stats-csv stats.csv\n"
    "'tidemere-batch COMMAND --help' tells more about each command.\n"
    "Exit codes: 0 done, 1 a file refused or not written (standard output included),\n"
    "2 bad arguments, 3 an internal check failed (a fault: please report it),\n"
    "130 and 143 stopped by Ctrl-C (SIGINT) and SIGTERM.";

// Unknown words stay in `remaining` rather than failing the parse inside
// CLI11, so the message can name them the way people expect.
void reject_leftovers(const CLI::App& command) {
  for (const CLI::App* sub : command.get_subcommands()) reject_leftovers(*sub);
  const std::vector<std::string> leftovers = command.remaining();
  if (leftovers.empty()) return;
  const std::string& word = leftovers.front();
  if (command.get_parent() == nullptr && command.get_subcommands().empty()) {
    reject_arguments("unknown command: " + word);
  }
  if (word.size() > 1 && word[0] == '-') reject_arguments("unknown option: " + word);
  reject_arguments("unexpected argument: " + word);
}

void allow_extras_everywhere(CLI::App* command) {
  command->allow_extras();
  for (CLI::App* sub : command->get_subcommands({})) allow_extras_everywhere(sub);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Runs Tidemere pools without a window: a seed gives the same pool as in the program.",
               "tidemere-batch");
  app.set_version_flag("--version", "tidemere-batch " TIDEMERE_VERSION);
  app.require_subcommand(0, 1);
  app.allow_extras();
  add_new_and_run_commands(&app);
  add_inspect_command(&app);
  add_params_command(&app);
  add_snapshot_command(&app);
  add_sweep_command(&app);
  allow_extras_everywhere(&app);
  app.footer(FOOTER);  // after the subcommands, which would inherit it

  try {
    app.parse(argc, argv);
    reject_leftovers(app);
    if (!chosen_command()) reject_arguments("no command given");
    // A command may still reject its arguments once it checks them together.
    return finish_standard_output(chosen_command()());
  } catch (const CLI::CallForHelp& e) {
    return finish_standard_output(app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return finish_standard_output(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return finish_standard_output(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "tidemere-batch: %s\nTry 'tidemere-batch --help'.\n", e.what());
    return EXIT_BAD_ARGUMENTS;
  }
}
