// Pool files and genome files on disk: reading whole files, atomic saves, and
// moving a decoded pool into the running simulation and back.
//
// Invariants: a loaded file is decoded and checked whole into a staging record
// first; the running pool is touched only after every check passed. Every save
// goes through a temporary file renamed over the target, so a failed save leaves
// the previous file as it was.
#include "io/save_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "io/atomic_file.h"
#include "kit/K_assert.h"
#include "kit/K_file_io.h"

namespace {

void print_line(const char* before, const char* name, const char* after) {
  K_print_text(before);
  K_print_text(name);
  K_print_text(after);
  K_new_line();
}

// The module keeps no pool between calls; these are only scratch space for one
// load, too large for the stack.
pool_file_contents_type staging;

}  // namespace

// ---- the running pool -------------------------------------------------------------

void gather_pool_contents(uint32_t time, pool_file_contents_type* c) {
  c->version = currentVersionNumber;
  c->time = time;
  c->attraction_criterion = get_attraction_criterion();
  // The count written is the number of records written, so the file's length
  // always agrees with its counts.
  c->num_swimmers = 0;
  for (int s = 0; s < MAX_SWIMMERS; ++s) {
    if (!get_swimmer_alive(s)) continue;
    get_swimmer_data(s, &c->swimmer[c->num_swimmers]);
    c->num_swimmers += 1;
  }
  c->num_food_bits = number_of_food_bits();
  K_ASSERT(c->num_food_bits >= 0 && c->num_food_bits <= MAX_FOOD_BITS);
  for (int f = 0; f < c->num_food_bits; ++f) {
    c->food_bit[f] = {};
    get_food_data_for_saving_file(f, &c->food_bit[f]);
  }
  c->pond = {};
  get_pond_data_for_saving_file(&c->pond);
  c->statistics = {};
  get_stats_data_for_saving_file(&c->statistics);
  c->microscope = {};
  get_microscope_data_for_saving_file(&c->microscope);
}

void install_pool_contents(const pool_file_contents_type& c) {
  set_attraction_criterion(c.attraction_criterion);
  kill_all_swimmers();
  for (int i = 0; i < c.num_swimmers; ++i) set_swimmer_data(i, c.swimmer[i]);
  set_food_bit_count(c.num_food_bits);
  for (int f = 0; f < c.num_food_bits; ++f) set_food_data(f, c.food_bit[f]);
  set_pond_data(c.pond);
  set_stats_data(c.statistics);
  set_microscope_data(c.microscope);
}

// ---- pool files ---------------------------------------------------------------------

bool save_pool_file(uint32_t time, const char* name, file_report_type* report) {
  file_report_type local_report;
  if (report == nullptr) report = &local_report;
  clear_file_report(report);
  report->version = currentVersionNumber;

  atomic_file_type file;
  if (!begin_atomic_file(&file, name)) {
    report->status = PoolFileCantSave;
    std::snprintf(report->reason, sizeof report->reason, "%s", file.reason);
    print_line("Oops, I couldn't save file, '", name ? name : "", "'");
    return false;
  }
  print_line("Writing file, '", name, "'");

  auto contents = std::make_unique<pool_file_contents_type>();
  gather_pool_contents(time, contents.get());
  std::vector<uint8_t> bytes(pool_file_size(contents->num_swimmers, contents->num_food_bits));
  encode_pool_file(*contents, bytes.data());

  write_atomic_file(&file, bytes.data(), bytes.size());  // a failed write fails the commit, which cleans up
  const bool ok = commit_atomic_file(&file);
  if (!ok) {
    report->status = PoolFileCantSave;
    std::snprintf(report->reason, sizeof report->reason, "%s", file.reason);
    print_line("Oops, I couldn't save file, '", name, "'");
  }
  return ok;
}

bool load_pool_bytes(uint32_t* time, const uint8_t* bytes, size_t size, const char* name, bool* compatible_version,
                     file_report_type* report, before_pool_install_type before_install) {
  file_report_type local_report;
  if (report == nullptr) report = &local_report;
  *compatible_version = true;
  const bool ok = decode_pool_file(bytes, size, &staging, report);
  if (report->status == PoolFileWrongVersion) {
    *compatible_version = false;
    K_print_text("Oops - the version of the file is ");
    K_print_int(report->version);
    K_print_text(". I expect version ");
    K_print_int(currentVersionNumber);
    K_new_line();
    return false;
  }
  if (size >= 4) {  // the version was read and matched
    K_print_text("Reading file, '");
    K_print_text(name);
    K_print_text("'");
    K_print_text(" (version ");
    K_print_int(report->version);
    K_print_text(")");
    K_new_line();
  }
  if (!ok) {
    K_print_text("Oops - I refused the file, '");
    K_print_text(name);
    K_print_text("': ");
    K_print_text(report->reason);
    K_new_line();
    return false;
  }
  if (before_install != nullptr && !before_install()) {
    print_line("Oops - I kept the running pool: the step before loading '", name, "' failed");
    return false;
  }
  *time = staging.time;
  install_pool_contents(staging);
  return true;
}

namespace {

// Opens a regular file for reading, or nothing: opening a FIFO without a
// writer, or a terminal, would wait forever, and neither holds a file. Opened
// without waiting, then checked, so no name swapped in between can block.
// *why tells what went wrong when the result is nullptr.
FILE* open_regular_file(const char* name, const char** why) {
  *why = "";
  if (name == nullptr) {
    *why = std::strerror(ENOENT);
    return nullptr;
  }
  const int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    *why = std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    *why = "it is not a regular file";
    return nullptr;
  }
  // Reads from a regular file never wait; clear the flag all the same.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    *why = std::strerror(errno);
    ::close(descriptor);
  }
  return file;
}

// Reads the whole file, up to one byte more than the largest pool file so an
// over-long file is seen as such. False when it cannot be opened or read.
bool read_whole_file(const char* name, std::vector<uint8_t>* bytes, size_t limit, file_report_type* report) {
  const char* why = "";
  FILE* file = open_regular_file(name, &why);
  if (file == nullptr) {
    report->status = PoolFileCantOpen;
    std::snprintf(report->reason, sizeof report->reason, "it could not be opened: %s", why);
    return false;
  }
  bytes->resize(limit + 1);
  const size_t size = std::fread(bytes->data(), 1, bytes->size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    report->status = PoolFileCantOpen;
    std::snprintf(report->reason, sizeof report->reason, "it could not be read");
    return false;
  }
  bytes->resize(size);
  return true;
}

}  // namespace

bool load_pool_file(uint32_t* time, const char* name, bool* compatible_version, file_report_type* report,
                    before_pool_install_type before_install) {
  file_report_type local_report;
  if (report == nullptr) report = &local_report;
  clear_file_report(report);
  *compatible_version = true;
  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes, MAX_POOL_FILE_BYTES, report)) {
    print_line("Oops - I couldn't open the file, '", name ? name : "", "'");
    return false;
  }
  return load_pool_bytes(time, bytes.data(), bytes.size(), name, compatible_version, report, before_install);
}

bool inspect_pool_file(const char* name, pool_file_contents_type* contents, file_report_type* report) {
  clear_file_report(report);
  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes, MAX_POOL_FILE_BYTES, report)) return false;
  return decode_pool_file(bytes.data(), bytes.size(), contents, report);
}

namespace {

int32_t little_endian_i32(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// The summary of an open file: its header and food count against its length.
void summarize_open_pool_file(FILE* file, pool_file_summary_type* summary) {
  struct stat status {};
  uint8_t header[POOL_FILE_HEADER_BYTES];
  if (::fstat(::fileno(file), &status) != 0 || std::fread(header, 1, sizeof header, file) < 4) {
    summary->status = PoolFileRefused;
    return;
  }
  if (little_endian_i32(header) != currentVersionNumber) {
    summary->status = PoolFileWrongVersion;
    return;
  }
  summary->status = PoolFileRefused;
  const size_t size = static_cast<size_t>(status.st_size);
  if (size < POOL_FILE_HEADER_BYTES) return;
  const int32_t swimmers = little_endian_i32(header + 12);
  if (swimmers < 0 || swimmers > MAX_SWIMMERS) return;
  const size_t food_count_at = POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * static_cast<size_t>(swimmers);
  uint8_t food_count[4];
  if (size < food_count_at + 4 || std::fseek(file, static_cast<long>(food_count_at), SEEK_SET) != 0 ||
      std::fread(food_count, 1, sizeof food_count, file) != sizeof food_count)
    return;
  const int32_t food_bits = little_endian_i32(food_count);
  if (food_bits < 0 || food_bits > MAX_FOOD_BITS || size != pool_file_size(swimmers, food_bits)) return;
  summary->status = PoolFileOK;
  summary->time = static_cast<uint32_t>(little_endian_i32(header + 4));
  summary->num_swimmers = swimmers;
}

}  // namespace

void summarize_pool_file(const char* name, pool_file_summary_type* summary) {
  *summary = {};
  summary->status = PoolFileCantOpen;
  struct stat status {};
  if (name == nullptr || (::stat(name, &status) != 0 && errno == ENOENT)) return;
  summary->present = true;
  const char* why = "";
  FILE* file = open_regular_file(name, &why);
  if (file == nullptr) return;
  summarize_open_pool_file(file, summary);
  std::fclose(file);
}

// ---- genome files ---------------------------------------------------------------------

bool save_swimmer_file(const dna_type& dna, const char* name) {
  atomic_file_type file;
  if (!begin_atomic_file(&file, name)) {
    print_line("Oops, I couldn't save the swimmer file you requested, '", name ? name : "", "'");
    return false;
  }
  print_line("Writing swimmer file, '", name, "'");
  write_atomic_file(&file, dna.gene, SWIMMER_FILE_BYTES);  // a failed write fails the commit, which cleans up
  const bool ok = commit_atomic_file(&file);
  if (!ok) print_line("Oops, I couldn't save the swimmer file you requested, '", name, "'");
  return ok;
}

bool load_swimmer_file(dna_type* dna, const char* name) {
  const char* why = "";
  FILE* file = open_regular_file(name, &why);
  if (file == nullptr) {
    print_line("Oops, I couldn't load the swimmer file, '", name ? name : "", "'");
    return false;
  }
  print_line("Reading swimmer file, '", name, "'");
  // Read into a copy so a short file cannot mix its bytes with what *dna held.
  dna_type read{};
  const size_t size = std::fread(read.gene, 1, SWIMMER_FILE_BYTES, file);
  std::fclose(file);
  if (size < SWIMMER_FILE_BYTES) {
    print_line("Oops, I couldn't load the swimmer file, '", name, "'");
    return false;
  }
  *dna = read;
  return true;
}

bool save_swimmer(int index, const char* name) {
  swimmer_type swimmer;
  get_swimmer_data(index, &swimmer);
  return save_swimmer_file(swimmer.dna, name);
}

bool load_swimmer(int* new_s, const char* name, vector_2D_type position) {
  *new_s = reincarnate_dead_swimmer();
  if (*new_s == -1) return false;
  dna_type dna;
  if (!load_swimmer_file(&dna, name)) return false;
  return a_swimmer_is_born_from_genome(new_s, dna, position);
}
