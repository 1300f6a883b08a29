// Knob files in TOML. A file is flat: one key per knob, no tables. Everything is
// read into a copy and checked whole before the caller's record changes, so a
// refused file or setting changes nothing. The only module that sees the TOML
// parser; it is built without exceptions, its errors come back as values.
#include "io/parameter_file.h"

// Both macros must stand before the include, because the header reads them as it is compiled. With
// exceptions off, toml::parse returns a result that tests false on failure, which both callers
// below depend on. The formatters can be left out because this module builds its TOML text by
// hand.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "io/atomic_file.h"

namespace {

constexpr std::string_view POOL_ENDING = ".tdm";
constexpr std::string_view PARAMETER_ENDING = ".params.toml";
constexpr std::streamoff LONGEST_FILE = 1 << 20;  // bytes; a knob file is a few kilobytes

// Gives the shortest digits that read back to the same double, so 35000.0 comes out as "35000"
// with no point; parameter_value_text adds the ".0" where it matters.
std::string number_text(double value) {
  char text[64];
  // Fixed notation reads better than 1e+06, and its shortest digits still read back exactly.
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  // Fixed notation of something like 1e300 needs over 300 characters and overflows the buffer; the
  // plain form may use an exponent and always fits in 64.
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof text, value);  // a huge one
  return std::string(text, written.ptr);
}

std::string range_text(const parameter_description_type& d) {
  std::string text = number_text(d.least) + " to " + number_text(d.most);
  if (d.unit[0] != '\0') text += std::string(" ") + d.unit;
  return text;
}

// Checks one value node against knob `index`; its number in *value, or the reason in *why.
bool value_of_node(const toml::node& node, int index, double* value, std::string* why) {
  const parameter_description_type& d = parameter_description(index);
  switch (d.kind) {
    case PARAMETER_CRITERION: {
      const toml::value<std::string>* text = node.as_string();
      if (text == nullptr) {
        *why = "needs a criterion name in quotes, such as \"normal\"";
        return false;
      }
      const int criterion = criterion_from_parameter_name(text->get().c_str());
      if (criterion == 0) {
        *why = "\"" + text->get() + "\" is not a criterion (" + d.meaning + ")";
        return false;
      }
      *value = criterion;
      // Returns ahead of the range check below: for a criterion, being a known name is the whole
      // test, and 0 from the lookup means the name is unknown.
      return true;
    }
    case PARAMETER_INTEGER:
      // TOML keeps integers and floats apart, so 200.0 is refused here rather than rounded. A real
      // knob takes either form.
      if (!node.is_integer()) {
        *why = "needs a whole number";
        return false;
      }
      *value = static_cast<double>(node.as_integer()->get());
      break;
    case PARAMETER_REAL:
      if (node.is_integer()) {
        *value = static_cast<double>(node.as_integer()->get());
      } else if (node.is_floating_point()) {
        *value = node.as_floating_point()->get();
      } else {
        *why = "needs a number";
        return false;
      }
      break;
  }
  if (!parameter_value_in_range(index, *value)) {
    *why = number_text(*value) + " is outside " + range_text(d);
    return false;
  }
  return true;
}

// The knobs of a parsed table into *parameters; the first fault in *error.
bool take_table(const toml::table& table, const std::string& place, parameters_type* parameters,
                std::string* error) {
  // toml++ keeps a table sorted by key, so with two bad knobs the one reported is the first by
  // name, not the first in the file.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    const std::string at = place + ":" + std::to_string(key.source().begin.line);
    const int index = parameter_index(name.c_str());
    // This also keeps the file flat: a table header arrives as a key, and unless it bears a knob's
    // name it ends here. With a knob's name it fails the type check in value_of_node.
    if (index < 0) {
      *error = at + ": knob " + name + ": unknown name (tidemere-batch params lists the knobs)";
      return false;
    }
    double value = 0.0;
    std::string why;
    if (!value_of_node(node, index, &value, &why)) {
      *error = at + ": knob " + name + ": " + why;
      return false;
    }
    // Knobs taken before a later fault stay written, so the caller must pass a scratch record, as
    // parse_parameter_text does.
    set_parameter_value(parameters, index, value);
  }
  return true;
}

// The parser's message names the key for a duplicate; the line is the parser's.
std::string parse_error_text(const toml::parse_error& fault, const std::string& place) {
  return place + ":" + std::to_string(fault.source().begin.line) + ": not a valid knob file: " +
         std::string(fault.description());
}

}  // namespace

std::string parameter_file_name_for_pool(const std::string& pool_file_name) {
  const std::string_view name = pool_file_name;
  // The strict comparison leaves a bare ".tdm" whole, giving ".tdm.params.toml" rather than a name
  // with nothing before the ending. "pool_1.tdm" has 10 characters and keeps its first 6,
  // "pool_1".
  if (name.size() > POOL_ENDING.size() && name.ends_with(POOL_ENDING)) {
    return std::string(name.substr(0, name.size() - POOL_ENDING.size())) + std::string(PARAMETER_ENDING);
  }
  return pool_file_name + std::string(PARAMETER_ENDING);
}

bool parse_parameter_text(std::string_view text, const std::string& file_name, parameters_type* parameters,
                          std::string* error) {
  toml::parse_result parsed = toml::parse(text, file_name);
  if (!parsed) {
    *error = parse_error_text(parsed.error(), file_name);
    return false;
  }
  // Starts from the caller's values, not the defaults, so a knob the text leaves out keeps what
  // the caller had.
  parameters_type read = *parameters;
  if (!take_table(parsed.table(), file_name, &read, error)) return false;
  *parameters = read;
  return true;
}

bool read_parameter_file(const std::string& file_name, parameters_type* parameters, std::string* error) {
  std::ifstream file(file_name, std::ios::binary);
  if (!file) {
    *error = file_name + ":0: cannot be read";
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  // An empty file inserts nothing, which puts the string stream in a failed state, and tellp then
  // gives -1. That passes the size test, and the empty text parses as a table without knobs,
  // changing nothing.
  if (file.bad() || contents.tellp() > LONGEST_FILE) {
    *error = file_name + ":0: cannot be read, or is longer than a knob file can be";
    return false;
  }
  return parse_parameter_text(contents.str(), file_name, parameters, error);
}

bool apply_parameter_setting(const std::string& setting, parameters_type* parameters, std::string* error) {
  const std::string place = "--set " + setting;
  const size_t equals = setting.find('=');
  // The split is at the first '=', and an empty name is refused. An empty value gets through here
  // and fails in the parser instead.
  if (equals == std::string::npos || equals == 0) {
    *error = place + ": needs NAME=VALUE";
    return false;
  }
  const std::string name = setting.substr(0, equals);
  std::string value = setting.substr(equals + 1);
  const int index = parameter_index(name.c_str());
  if (index < 0) {
    *error = place + ": knob " + name + ": unknown name (tidemere-batch params lists the knobs)";
    return false;
  }
  // A criterion reads well without quotes on a command line.
  if (parameter_description(index).kind == PARAMETER_CRITERION && !value.empty() && value.front() != '"') {
    value = "\"" + value + "\"";
  }
  // Wrapping the value in a one-line document lets the same parser and value_of_node judge it, so
  // a setting follows the same rules as a file.
  toml::parse_result parsed = toml::parse("value = " + value + "\n", place);
  const toml::node* node = parsed ? parsed.table().get("value") : nullptr;
  // The size test refuses a value that smuggles in a line break and a second key, such as "1"
  // followed by "other = 2".
  if (node == nullptr || parsed.table().size() != 1) {
    *error = place + ": knob " + name + ": the value is not a number or name";
    return false;
  }
  double number = 0.0;
  std::string why;
  if (!value_of_node(*node, index, &number, &why)) {
    *error = place + ": knob " + name + ": " + why;
    return false;
  }
  // Writing straight to the caller's record is fine because there is one knob and every check is
  // behind it.
  set_parameter_value(parameters, index, number);
  return true;
}

std::string parameter_value_text(const parameters_type& parameters, int index) {
  const parameter_description_type& d = parameter_description(index);
  const double value = parameter_value(parameters, index);
  switch (d.kind) {
    case PARAMETER_CRITERION:
      return std::string("\"") + criterion_parameter_name(static_cast<int>(value)) + "\"";
    case PARAMETER_INTEGER:
      return std::to_string(static_cast<int>(value));
    case PARAMETER_REAL:
      break;
  }
  // A real knob always reads as a real: 35000.0, not 35000.
  std::string text = number_text(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string custom_parameters_text(const parameters_type& parameters) {
  const parameters_type defaults;
  std::string text;
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    // Exact comparison works because both sides come through the same accessor, so an unchanged
    // knob matches to the last bit.
    if (parameter_value(parameters, i) == parameter_value(defaults, i)) continue;
    text += std::string(text.empty() ? "" : ", ") + parameter_description(i).name + " = " +
            parameter_value_text(parameters, i);
  }
  return text;
}

std::string parameter_file_text(const parameters_type& parameters) {
  const parameters_type defaults;
  std::string text =
      "# Tidemere pool knobs. Edit the values and pass the file back with --params FILE;\n"
      "# a knob left out keeps its default. Each knob: its meaning, then its unit, range and default.\n";
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    const parameter_description_type& d = parameter_description(i);
    text += "\n# ";
    // Only the start of the line gets a "#", so a meaning must be a single line; a break in it
    // would put its remainder outside the comment.
    text += d.meaning;
    text += "\n# ";
    if (d.kind == PARAMETER_CRITERION) {
      text += "a criterion name";
    } else {
      text += range_text(d);
    }
    text += ", default " + parameter_value_text(defaults, i) + "\n";
    text += d.name;
    // Knobs still at their default are written too, so the file fixes every value when it is read
    // back.
    text += " = " + parameter_value_text(parameters, i) + "\n";
  }
  return text;
}

bool write_parameter_file(const std::string& file_name, const parameters_type& parameters, std::string* reason) {
  const std::string text = parameter_file_text(parameters);
  // Starts as an empty string, so the copy into *reason is well defined even if the writer leaves
  // no text. On success *reason is not touched.
  char why[ATOMIC_FILE_MAX_REASON] = "";
  if (write_file_atomically(file_name.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), why,
                            sizeof why)) {
    return true;
  }
  *reason = why;
  return false;
}
