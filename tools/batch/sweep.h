// sweep plan, sweep job and sweep collect: many runs of one question.
#pragma once

#include <CLI/CLI.hpp>

void add_sweep_command(CLI::App* app);
