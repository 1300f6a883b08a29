// A lineage table is read whole, checked line by line and then as a whole
// (unique ids, ancestors in the file, no cycle), and only then handed to the
// phylogeny, which matches its living rows to the pool's swimbots. Anything
// refused leaves a fresh phylogeny of the living swimbots and says why.
#include "io/lineage_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "io/atomic_file.h"

namespace {

// The ending that path_with_ending takes off a pool's path before putting on one of the
// companions' endings.
constexpr const char POOL_ENDING[] = ".tdm";
// Written as the first line and compared byte for byte on loading. parse_row reads its fields by
// position, so a change of the columns here has to be made there and in phylogeny_csv_text too.
constexpr const char LINEAGE_HEADER[] =
    "id,ancestor_list,origin_time,destruction_time,generation,birth_slot,other_parent,parts,length,color";
// Indexed by a part's colour number: the writer turns the number into a name, parse_row turns the
// name back into its index, and trait_header takes the order of the share columns from here.
// Reordering the names would change the meaning of saved files.
constexpr const char* COLOR_NAMES[NUM_PART_COLORS] = {"red", "orange", "yellow", "green", "blue", "violet"};
// Beyond these no pool's history reaches: a file that holds them was not written by a pool.
constexpr int64_t MAX_LINEAGE_TIME = int64_t{1} << 40;  // frames, either side of 0
// Exclusive, unlike the limits on times and generations, which may be reached. Whole numbers up to
// 2^53 are exact in a double.
constexpr uint64_t MAX_LINEAGE_ID = uint64_t{1} << 53;
constexpr uint32_t MAX_LINEAGE_GENERATION = 1u << 30;

// "ponds/one.tdm" with ".lineage" gives "ponds/one.lineage"; a path without the pool ending just
// gets the new one added. The test is for longer than the ending, so a bare ".tdm" is not cut down
// to nothing and becomes ".tdm.lineage".
std::string path_with_ending(std::string_view pool_path, const char* ending) {
  std::string path(pool_path);
  const std::size_t n = std::strlen(POOL_ENDING);
  if (path.size() > n && path.compare(path.size() - n, n, POOL_ENDING) == 0) path.resize(path.size() - n);
  return path + ending;
}

// Declared apart from its definition to carry the attribute, which has the compiler check the
// arguments against the format.
void append_format(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string* out, const char* format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text would have had, which may exceed the buffer; the
  // minimum keeps the append within the 255 characters really there. Longer text is cut, so paths
  // and reasons of unknown length are joined with += instead.
  if (n > 0) out->append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// The next line of `text` from *at, without its ending (\n or \r\n); false at the end.
bool next_line(std::string_view text, std::size_t* at, std::string_view* line) {
  // After a last line without a newline *at is one past the size, hence >= and not ==. "a\nb"
  // gives "a" (*at 2), then "b" (*at 4), then false; "a\n" gives just "a", with no empty line
  // after it.
  if (*at >= text.size()) return false;
  std::size_t end = text.find('\n', *at);
  if (end == std::string_view::npos) end = text.size();
  *line = text.substr(*at, end - *at);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  *at = end + 1;
  return true;
}

// Splits a CSV line into at most `max` fields; a quoted field may hold commas (and "" for a quote).
// Returns the number of fields, or -1 for a line that is not CSV or has more than `max`.
int split_fields(std::string_view line, std::string_view* fields, std::string* storage, int max) {
  // The fields are views: a plain one into `line`, a quoted one into its own string in `storage`.
  // Both must outlive the use of `fields`, and a second call with the same storage spoils the
  // quoted fields of the first.
  int count = 0;
  std::size_t i = 0;
  while (true) {
    // Tested as a field begins, and a comma at the very end begins one more, empty field: "a," is
    // two fields, and fails when max is 1.
    if (count == max) return -1;
    if (i < line.size() && line[i] == '"') {
      storage[count].clear();
      i += 1;
      while (true) {
        // The quote is never closed. Lines are cut before they are split, so a quoted field cannot
        // run over a line break.
        if (i >= line.size()) return -1;
        if (line[i] == '"') {
          // A doubled quote stands for one and the field goes on; a single one closes it. So "a
          // ""b""" in quotes is read as a "b".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            storage[count] += '"';
            i += 2;
            continue;
          }
          i += 1;
          break;
        }
        storage[count] += line[i++];
      }
      // Taken once the string is complete, since growing it could move its bytes from under the
      // view.
      fields[count] = storage[count];
      count += 1;
      if (i == line.size()) return count;
      // After a closing quote comes a comma or the end of the line, nothing else.
      if (line[i] != ',') return -1;
      i += 1;
    } else {
      const std::size_t end = line.find(',', i);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      const std::string_view field = line.substr(i, stop - i);
      if (field.find('"') != std::string_view::npos) return -1;
      fields[count++] = field;
      if (end == std::string_view::npos) return count;
      i = end + 1;
    }
  }
}

template <typename T>
bool parse_integer(std::string_view field, T* value) {
  // "0" passes; "07" and "-07" do not.
  if (field.empty() || (field.size() > 1 && field[0] == '0') || (field.size() > 2 && field[0] == '-' && field[1] == '0')) {
    return false;  // no leading zeros
  }
  // from_chars skips no spaces, takes no plus sign, takes a minus for signed types alone, and
  // reports a number too big for T. It stops quietly at the first character it cannot use, so the
  // end is compared as well: "12x" would otherwise read as 12.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
  return error == std::errc() && end == field.data() + field.size();
}

// Through the C library: the browser build's standard library reads no floats with from_chars.
// A plain decimal number only: no spaces, signs but one minus, hexadecimal, infinities or NaN.
bool parse_float(std::string_view field, float* value) {
  char text[64];
  // Leaves room for the terminator that strtof needs and a view does not have.
  if (field.empty() || field.size() >= sizeof text) return false;
  for (const char c : field) {
    // Keeps out what strtof would take by itself: leading spaces, "0x10", "inf" and "nan".
    // Misplaced characters that pass here, as in "1-2", are caught by the test of `end` below.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return false;
  }
  std::memcpy(text, field.data(), field.size());
  text[field.size()] = '\0';
  char* end = nullptr;
  // strtof reports a number out of range through errno alone and does not clear it on success, so
  // an old error would refuse a good number.
  errno = 0;
  *value = std::strtof(text, &end);
  return errno == 0 && end == text + field.size() && std::isfinite(*value);
}

// `[]`, `[None]` (any case of it) or `[id]`; a list of more than one is not a tree's.
bool parse_ancestor_list(std::string_view field, uint64_t* parent, std::string* reason) {
  // The length comes first: front() and back() need a field that is not empty, and a lone "[" is
  // no pair of brackets.
  if (field.size() < 2 || field.front() != '[' || field.back() != ']') {
    *reason = "an ancestor_list is not in brackets";
    return false;
  }
  const std::string_view inside = field.substr(1, field.size() - 2);
  *parent = NO_PHYLOGENY_ID;
  if (inside.empty() || inside == "None" || inside == "none" || inside == "NONE") return true;
  // A list such as [3,4] gets this far when it is quoted; without quotes its comma would have
  // split the row into too many columns.
  if (inside.find(',') != std::string_view::npos) {
    *reason = "an ancestor_list holds more than one ancestor";
    return false;
  }
  if (!parse_integer(inside, parent) || *parent >= MAX_LINEAGE_ID) {
    *reason = "an ancestor_list holds something that is not an id";
    return false;
  }
  return true;
}

// Fields are checked in the header's order and the first bad one gives the reason. On false *r may
// be partly filled and is not to be used.
bool parse_row(std::string_view line, phylogeny_record_type* r, std::string* reason) {
  constexpr int COLUMNS = 10;
  std::string_view f[COLUMNS];
  std::string storage[COLUMNS];
  if (split_fields(line, f, storage, COLUMNS) != COLUMNS) {
    *reason = "a row does not have the table's 10 columns";
    return false;
  }
  *r = {};
  if (!parse_integer(f[0], &r->id) || r->id >= MAX_LINEAGE_ID) {
    *reason = "an id is not a number below 2^53";
    return false;
  }
  if (!parse_ancestor_list(f[1], &r->parent_id, reason)) return false;
  if (!parse_integer(f[2], &r->origin_time) || r->origin_time < -MAX_LINEAGE_TIME || r->origin_time > MAX_LINEAGE_TIME) {
    *reason = "an origin_time is not a frame";
    return false;
  }
  // phylogeny_csv_text leaves the field empty for a living swimbot; "none" is taken as well. Dying
  // in the frame of birth is allowed.
  r->alive = f[3].empty() || f[3] == "none";
  if (!r->alive && (!parse_integer(f[3], &r->destruction_time) || r->destruction_time < r->origin_time ||
                    r->destruction_time > MAX_LINEAGE_TIME)) {
    *reason = "a destruction_time is not a frame after the origin_time";
    return false;
  }
  if (!parse_integer(f[4], &r->generation) || r->generation > MAX_LINEAGE_GENERATION) {
    *reason = "a generation is out of range";
    return false;
  }
  if (!parse_integer(f[5], &r->birth_slot) || r->birth_slot < 0 || r->birth_slot >= MAX_SWIMMERS) {
    *reason = "a birth_slot is not a slot";
    return false;
  }
  r->other_parent_id = NO_PHYLOGENY_ID;
  // Empty means there is none. Unlike the ancestor, this id needs no row of its own in the table;
  // parse_phylogeny_csv just counts it when it looks for the next free id.
  if (!f[6].empty() && (!parse_integer(f[6], &r->other_parent_id) || r->other_parent_id >= MAX_LINEAGE_ID)) {
    *reason = "an other_parent is not an id";
    return false;
  }
  if (!parse_integer(f[7], &r->num_parts) || r->num_parts < 1 || r->num_parts > MAX_SWIMMER_PARTS) {
    *reason = "a swimbot's parts are out of range";
    return false;
  }
  // parse_float has already refused NaN, which would slip through both comparisons.
  if (!parse_float(f[8], &r->length) || r->length < 0.0f ||
      r->length > MAX_SWIMMER_PARTS * MAX_SWIMMER_PART_LENGTH) {
    *reason = "a swimbot's length is out of range";
    return false;
  }
  r->color = -1;
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    if (f[9] == COLOR_NAMES[c]) r->color = c;
  }
  if (r->color == -1) {
    *reason = "a colour is not one of the six";
    return false;
  }
  return true;
}

// *missing is set just when stat finds no such file, which the loader reports more mildly than a
// refusal. Any other failure, even a file that vanishes between stat and fopen, leaves it false.
bool read_whole_file(const std::string& path, std::string* text, bool* missing, std::string* reason) {
  *missing = false;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    *missing = errno == ENOENT;
    *reason = std::strerror(errno);
    return false;
  }
  // Asked before opening, because opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(status.st_mode)) {
    *reason = "it is not a regular file";
    return false;
  }
  if (static_cast<std::size_t>(status.st_size) > MAX_LINEAGE_FILE_BYTES) {
    *reason = "it is bigger than any lineage a pool keeps";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  text->clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text->append(buffer, n);
    // The size is tested again while reading, as the file may have grown since stat; at most one
    // buffer beyond the limit is held.
    if (text->size() > MAX_LINEAGE_FILE_BYTES) break;
  }
  // fread returns 0 both at the end and on an error, and the stream can be asked which it was only
  // until it is closed.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || text->size() > MAX_LINEAGE_FILE_BYTES) {
    *reason = failed ? "it could not be read" : "it is bigger than any lineage a pool keeps";
    return false;
  }
  return true;
}

// On failure the file already at `path` is left as it was. The reason starts with the path because
// a save writes two files.
bool write_text(const std::string& path, const std::string& text, std::string* reason) {
  char why[ATOMIC_FILE_MAX_REASON] = "";
  if (write_file_atomically(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), why,
                            sizeof why)) {
    return true;
  }
  *reason = path + ": " + why;
  return false;
}

// Time, interval and living count, then three numbers a trait and one share a colour. With 2
// traits and 6 colours it would be 3 + 6 + 6 = 15.
constexpr int TRAIT_COLUMNS = 3 + 3 * NUM_TRAITS + NUM_PART_COLORS;

// Built from trait_name, and compared whole on loading: renaming, adding or reordering a trait
// makes the trait files saved before it refused.
std::string trait_header() {
  std::string header = "time,every,living";
  for (int t = 0; t < NUM_TRAITS; t++) {
    const char* name = trait_name(static_cast<trait_kind>(t));
    append_format(&header, ",%s_mean,%s_p10,%s_p90", name, name, name);
  }
  for (const char* color : COLOR_NAMES) append_format(&header, ",%s_share", color);
  return header;
}

}  // namespace

std::string lineage_path_for_pool(std::string_view pool_path) { return path_with_ending(pool_path, ".lineage"); }
std::string traits_path_for_pool(std::string_view pool_path) { return path_with_ending(pool_path, ".traits"); }

// Rows come in the order of the node slots, not of birth, so an ancestor may stand below its
// descendant. That is why the reader looks up ancestors after the last row.
std::string phylogeny_csv_text() {
  std::string text = LINEAGE_HEADER;
  text += '\n';
  // An estimate that saves regrowing; longer rows are still written whole.
  text.reserve(static_cast<std::size_t>(phylogeny_size()) * 48 + text.size());
  for (int n = 0; n < phylogeny_capacity(); n++) {
    const phylogeny_node_type& node = phylogeny_node(n);
    if (!node.in_use) continue;
    append_format(&text, "%" PRIu64 ",", node.id);
    // Tests the link to the parent's node, not parent_id, so an ancestor is named when the
    // phylogeny still holds it. The reader refuses a table whose ancestor has no row.
    if (node.parent != -1) {
      append_format(&text, "[%" PRIu64 "],", node.parent_id);
    } else {
      text += "[],";
    }
    append_format(&text, "%" PRId64 ",", node.origin_time);
    if (!node.alive) append_format(&text, "%" PRId64, node.destruction_time);
    append_format(&text, ",%" PRIu32 ",%d,", node.generation, node.birth_slot);
    if (node.other_parent_id != NO_PHYLOGENY_ID) append_format(&text, "%" PRIu64, node.other_parent_id);
    // Nine significant digits bring a float back exactly. The colour indexes COLOR_NAMES
    // unchecked, so it must be in range.
    append_format(&text, ",%d,%.9g,%s\n", node.num_parts, static_cast<double>(node.length), COLOR_NAMES[node.color]);
  }
  return text;
}

// The interval is one value for the series but is repeated on each row, where the reader checks
// the row's time against it.
std::string trait_series_csv_text(const trait_series_type& series) {
  std::string text = trait_header();
  text += '\n';
  for (const trait_sample_type& s : series.samples) {
    append_format(&text, "%" PRIu32 ",%" PRIu32 ",%d", s.time, series.every, s.living);
    for (const trait_spread_type& t : s.trait) {
      append_format(&text, ",%.9g,%.9g,%.9g", static_cast<double>(t.mean), static_cast<double>(t.p10),
                    static_cast<double>(t.p90));
    }
    for (float share : s.color_share) append_format(&text, ",%.9g", static_cast<double>(share));
    text += '\n';
  }
  return text;
}

namespace {

// The subtree of node n (which leads to a living swimbot) hung from a node born at parent_origin.
void append_newick(std::string* text, int n, int64_t parent_origin, std::span<const int> below) {
  // Needs below[n] > 0. Recursion goes one level deeper at a fork or a living ancestor; single
  // lines of dead ones are walked by the loop.
  const phylogeny_node_type* node = &phylogeny_node(n);
  auto held = [&](int c) { return below[static_cast<std::size_t>(c)] > 0; };
  // Fold the dead ancestors with one line of descent into the branch.
  while (!node->alive) {
    int only = -1;
    int count = 0;
    for (int c = node->first_child; c != -1; c = phylogeny_node(c).next_sibling) {
      if (held(c)) {
        only = c;
        count += 1;
      }
    }
    // parent_origin stays put while n moves down, so the branch takes in the lengths of the nodes
    // skipped. From a parent born at 100, a dead node born at 150 whose only line leads to one
    // born at 400 gives a branch of 300.
    if (count != 1) break;
    n = only;
    node = &phylogeny_node(n);
  }
  const int64_t length = node->origin_time - parent_origin;
  bool has_children = false;
  for (int c = node->first_child; c != -1; c = phylogeny_node(c).next_sibling) has_children |= held(c);
  if (!has_children) {
    append_format(text, "%" PRIu64 ":%" PRId64, node->id, length);
    return;
  }
  *text += '(';
  bool first = true;
  // A living swimbot with descendants is also written as a tip of length 0 among its children, so
  // it counts as a leaf. Number 7, born at 200 under a parent born at 150, with child 9 born at
  // 260, gives "(7:0,9:60):50".
  if (node->alive) {
    append_format(text, "%" PRIu64 ":0", node->id);
    first = false;
  }
  for (int c = node->first_child; c != -1; c = phylogeny_node(c).next_sibling) {
    if (!held(c)) continue;
    if (!first) *text += ',';
    first = false;
    append_newick(text, c, node->origin_time, below);
  }
  *text += ')';
  // A living node is already named inside the brackets; a label here would give its id twice.
  if (!node->alive) append_format(text, "%" PRIu64, node->id);
  append_format(text, ":%" PRId64, length);
}

}  // namespace

// The counts are taken once and used throughout, so the phylogeny must not change while the text
// is built. Roots without living descendants are left out; if none has any, the text is just ";".
std::string phylogeny_newick_text() {
  const std::span<const int> below = count_living_below();
  int trees = 0;
  int64_t earliest = 0;
  for (int r = phylogeny_first_root(); r != -1; r = phylogeny_node(r).next_sibling) {
    if (below[static_cast<std::size_t>(r)] == 0) continue;
    // The first tree sets the value, because times may be negative or all above 0 and the initial
    // 0 is no real origin.
    earliest = trees == 0 ? phylogeny_node(r).origin_time : std::min(earliest, phylogeny_node(r).origin_time);
    trees += 1;
  }
  std::string text;
  if (trees > 1) text += '(';
  bool first = true;
  for (int r = phylogeny_first_root(); r != -1; r = phylogeny_node(r).next_sibling) {
    if (below[static_cast<std::size_t>(r)] == 0) continue;
    if (!first) text += ',';
    first = false;
    // Several trees hang from one made-up node at the earliest origin: roots born at 100 and 250
    // get branches of 0 and 150, if not folded. A single tree is measured from its own root.
    append_newick(&text, r, trees > 1 ? earliest : phylogeny_node(r).origin_time, below);
  }
  if (trees > 1) text += ')';
  text += ";\n";
  return text;
}

bool parse_phylogeny_csv(std::string_view text, std::vector<phylogeny_record_type>* records, uint64_t* next_id,
                         std::string* reason) {
  // Rows are added as they pass, so after a refusal *records may hold part of the table; use it
  // only on true.
  records->clear();
  if (text.size() > MAX_LINEAGE_FILE_BYTES) {
    *reason = "the table is bigger than any lineage a pool keeps";
    return false;
  }
  std::size_t at = 0;
  std::string_view line;
  if (!next_line(text, &at, &line) || line != LINEAGE_HEADER) {
    *reason = "the first line is not the lineage table's header";
    return false;
  }
  // Holds positions rather than pointers, since the vector moves its rows as it grows.
  std::unordered_map<uint64_t, std::size_t> index_of_id;
  uint64_t highest = 0;
  while (next_line(text, &at, &line)) {
    // Forgives one blank line at the very end; a blank line anywhere else goes to parse_row and is
    // refused for its columns.
    if (line.empty() && at >= text.size()) break;
    phylogeny_record_type r;
    std::string why;
    if (!parse_row(line, &r, &why)) {
      *reason = "line " + std::to_string(records->size() + 2) + ": " + why;
      return false;
    }
    if (!index_of_id.emplace(r.id, records->size()).second) {
      *reason = "the id " + std::to_string(r.id) + " appears twice";
      return false;
    }
    highest = std::max(highest, r.id);
    // The next id must also lie above those of other parents, which may have no row to show that
    // they are taken.
    if (r.other_parent_id != NO_PHYLOGENY_ID) highest = std::max(highest, r.other_parent_id);
    records->push_back(r);
  }
  for (const phylogeny_record_type& r : *records) {
    if (r.parent_id == NO_PHYLOGENY_ID) continue;
    auto parent = index_of_id.find(r.parent_id);
    if (parent == index_of_id.end()) {
      *reason = "the ancestor " + std::to_string(r.parent_id) + " of " + std::to_string(r.id) + " is not in the file";
      return false;
    }
    const phylogeny_record_type& p = (*records)[parent->second];
    // A birth in the very frame of the ancestor's death passes: an ancestor that lived from 10 to
    // 50 may have a child at 50, not at 51.
    if (p.origin_time > r.origin_time || (!p.alive && p.destruction_time < r.origin_time)) {
      *reason = "the ancestor " + std::to_string(p.id) + " of " + std::to_string(r.id) + " was not alive at its birth";
      return false;
    }
  }
  // No cycle: every chain of ancestors ends. 0 unvisited, 1 on the present chain, 2 known to end.
  std::vector<uint8_t> state(records->size(), 0);
  // The times alone do not rule a cycle out: rows with the same origin_time could name each other,
  // or a row itself. Marking finished chains with 2 lets later walks stop there, so the work grows
  // with the number of rows and not with the length of the chains.
  for (std::size_t start = 0; start < records->size(); start++) {
    std::size_t i = start;
    while (state[i] == 0) {
      state[i] = 1;
      const uint64_t parent = (*records)[i].parent_id;
      if (parent == NO_PHYLOGENY_ID) break;
      // The lookup always finds its row, the loop above having refused any ancestor without one;
      // otherwise [] would add an entry pointing at row 0.
      i = index_of_id[parent];
      if (state[i] == 1) {
        *reason = "the ancestors of " + std::to_string((*records)[start].id) + " go round in a cycle";
        return false;
      }
    }
    // Turns this walk's marks from 1 to 2. Without it the next walk to reach them would take a
    // shared ancestor for a cycle.
    for (std::size_t j = start; state[j] == 1;) {
      state[j] = 2;
      const uint64_t parent = (*records)[j].parent_id;
      if (parent == NO_PHYLOGENY_ID) break;
      j = index_of_id[parent];
    }
  }
  *next_id = records->empty() ? 0 : highest + 1;
  return true;
}

// Reads into a series of its own and moves the result over at the end, so *series is unchanged
// after a refusal.
bool parse_trait_series_csv(std::string_view text, trait_series_type* series, std::string* reason) {
  std::size_t at = 0;
  std::string_view line;
  if (text.size() > MAX_LINEAGE_FILE_BYTES || !next_line(text, &at, &line) || line != trait_header()) {
    *reason = "the first line is not the trait series' header";
    return false;
  }
  trait_series_type loaded;
  start_trait_series(&loaded, POOL_TRAIT_INTERVAL, 0);
  std::string_view f[TRAIT_COLUMNS];
  std::string storage[TRAIT_COLUMNS];
  while (next_line(text, &at, &line)) {
    if (line.empty() && at >= text.size()) break;
    trait_sample_type s = {};
    uint32_t every = 0;
    // The order matters: `every` is known to be above 0 before the remainder is taken. Times must
    // be multiples of the interval and strictly rising, so with an interval of 100, 300 may follow
    // 200, but 250 or another 200 may not.
    bool ok = split_fields(line, f, storage, TRAIT_COLUMNS) == TRAIT_COLUMNS && parse_integer(f[0], &s.time) &&
              parse_integer(f[1], &every) && every > 0 && s.time % every == 0 && parse_integer(f[2], &s.living) &&
              s.living >= 0 && s.living <= MAX_SWIMMERS &&
              (loaded.samples.empty() || loaded.samples.back().time < s.time);
    for (int t = 0; ok && t < NUM_TRAITS; t++) {
      // The offsets follow trait_header: trait 2 is in fields 9, 10 and 11, and the shares start
      // after the last trait.
      ok = parse_float(f[3 + 3 * t], &s.trait[t].mean) && parse_float(f[4 + 3 * t], &s.trait[t].p10) &&
           parse_float(f[5 + 3 * t], &s.trait[t].p90);
    }
    for (int c = 0; ok && c < NUM_PART_COLORS; c++) {
      ok = parse_float(f[3 + 3 * NUM_TRAITS + c], &s.color_share[c]) && s.color_share[c] >= 0.0f &&
           s.color_share[c] <= 1.0f;
    }
    if (!ok) {
      *reason = "line " + std::to_string(loaded.samples.size() + 2) + " is not a sample";
      return false;
    }
    loaded.every = every;
    loaded.samples.push_back(s);
  }
  series->every = loaded.every;
  series->samples = std::move(loaded.samples);
  return true;
}

// Each file is replaced whole, but the two are not replaced as one: if the lineage fails the
// traits are not tried, and if the traits fail the new lineage stays.
bool save_lineage_beside_pool(std::string_view pool_path, std::string* reason) {
  return write_text(lineage_path_for_pool(pool_path), phylogeny_csv_text(), reason) &&
         write_text(traits_path_for_pool(pool_path), trait_series_csv_text(pool_trait_series()), reason);
}

lineage_load_outcome load_lineage_beside_pool(std::string_view pool_path, uint32_t time, std::string* message) {
  const std::string path = lineage_path_for_pool(pool_path);
  std::string text;
  std::string reason;
  bool missing = false;
  lineage_load_outcome outcome = LineageLoaded;
  std::vector<phylogeny_record_type> records;
  uint64_t next_id = 0;
  if (!read_whole_file(path, &text, &missing, &reason)) {
    outcome = missing ? LineageMissing : LineageRefused;
  } else if (!parse_phylogeny_csv(text, &records, &next_id, &reason)) {
    outcome = LineageRefused;
  } else if (!restore_phylogeny(records, next_id, time)) {
    reason = "its living swimbots are not the pool's";
    outcome = LineageRefused;
  }
  // Swapping with an empty string gives the memory back before the second file is read; clear()
  // could keep it.
  std::string().swap(text);

  // The trait series carries on when its file loads and ends before the pool's time.
  trait_series_type& series = pool_trait_series();
  std::string traits_reason;
  bool traits_missing = false;
  std::string traits_text;
  bool traits_loaded = false;
  // Judged apart from the lineage: the traits may carry on when the lineage was refused, and the
  // other way round.
  if (read_whole_file(traits_path_for_pool(pool_path), &traits_text, &traits_missing, &traits_reason)) {
    trait_series_type loaded;
    start_trait_series(&loaded, POOL_TRAIT_INTERVAL, 0);
    if (parse_trait_series_csv(traits_text, &loaded, &traits_reason) &&
        loaded.samples.size() <= POOL_TRAIT_CAPACITY &&
        (loaded.samples.empty() || loaded.samples.back().time <= time)) {
      initialize_pool_trait_series();
      series.every = loaded.every;
      series.samples.assign(loaded.samples.begin(), loaded.samples.end());
      traits_loaded = true;
    } else if (traits_reason.empty()) {
      traits_reason = "its samples do not fit the pool";
    }
  }
  if (!traits_loaded) initialize_pool_trait_series();

  // Also replaces whatever a failed restore left. It has to come before the messages, which count
  // the living in the new phylogeny.
  if (outcome != LineageLoaded) start_phylogeny_from_living_swimbots(time);
  message->clear();
  if (outcome == LineageMissing) {
    append_format(message, "No lineage file beside the pool: the lineage starts afresh from its %d swimbots.",
                  phylogeny_living_count());
  } else if (outcome == LineageRefused) {
    *message = path + " was not loaded (" + reason + "): the lineage starts afresh from the pool's " +
               std::to_string(phylogeny_living_count()) + " swimbots.";
  }
  // A missing trait file goes unmentioned. When both files load, the message stays empty.
  if (!traits_loaded && !traits_missing) {
    if (!message->empty()) *message += ' ';
    *message += "The trait series was not loaded (" + traits_reason + ").";
  }
  // Speaks for the lineage alone; a refused trait series shows only in the message.
  return outcome;
}
