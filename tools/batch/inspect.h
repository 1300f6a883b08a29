// inspect: what a pool file holds, or why it is refused.
#pragma once

#include <CLI/CLI.hpp>

void add_inspect_command(CLI::App* app);
