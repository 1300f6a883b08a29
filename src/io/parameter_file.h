// Knob files: the pool's knobs (sim/parameters) as a commented TOML file and
// back, and single NAME=VALUE settings. Every error names the file (or the
// setting), the line and the knob, and leaves the record as it was.
#pragma once

#include <string>
#include <string_view>

#include "sim/parameters.h"

// The knob file kept beside a pool file: "pool.tdm" gives "pool.params.toml"; a name
// without the ".tdm" ending gets ".params.toml" appended.
std::string parameter_file_name_for_pool(const std::string& pool_file_name);

// TOML text whose keys are knobs; each value replaces that knob's in *parameters, the
// others stay. A knob named twice, an unknown name, a value of the wrong type or out
// of range, or text that is not TOML: false, *parameters untouched, and *error as
// "FILE:LINE: knob NAME: what is wrong".
bool parse_parameter_text(std::string_view text, const std::string& file_name, parameters_type* parameters,
                          std::string* error);
// The same for a file on disk (a missing or unreadable file is an error too).
bool read_parameter_file(const std::string& file_name, parameters_type* parameters, std::string* error);
// One "NAME=VALUE" setting, the value written as in a file (a criterion may go without
// quotes); *error as "--set NAME=VALUE: knob NAME: what is wrong".
bool apply_parameter_setting(const std::string& setting, parameters_type* parameters, std::string* error);

// One knob's value as the file writes it: "35000.0", "200", "\"normal\"".
std::string parameter_value_text(const parameters_type& parameters, int index);
// The knobs that differ from their defaults, as "name = value, name = value"; "" for none.
std::string custom_parameters_text(const parameters_type& parameters);
// Every knob with its meaning, unit, range and default as comments: a file that reads back to the same record.
std::string parameter_file_text(const parameters_type& parameters);
// Writes parameter_file_text through the atomic writer; false with the reason when it was not written.
bool write_parameter_file(const std::string& file_name, const parameters_type& parameters, std::string* reason);
