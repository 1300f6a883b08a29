// Autosaves.
//
// Invariants:
// - The rotation counts only the time between two turns of which the later
//   runs frames; it moves to the next file each time one is due, whether that
//   save then succeeds or not, so one unwritable file does not stop the others.
// - An autosave reads the running pool once, between frames, into buffers of
//   its own (made at the window's first turn and kept); the writer's thread then
//   touches only those buffers and its temporary file, never the pool. One
//   save is in progress at most; its outcome is reported on the main thread.
// - The temporary file is created on the main thread (so the atomic writer's
//   bookkeeping for signal handlers is only ever changed there) and renamed
//   over the target only once it is whole on the disk.
#include "app/autosave.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/session.h"
#include "io/atomic_file.h"
#include "io/save_load.h"
#include "kit/K_file_io.h"
#include "kit/K_host_services.h"
#include "ui/notice.h"

// A browser build without threads writes the file within the turn; its file
// system lives in memory, so that costs no visible time.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TIDEMERE_AUTOSAVE_INLINE 1
#else
#define TIDEMERE_AUTOSAVE_INLINE 0
#endif

namespace {

constexpr const char AUTOSAVE_FILE_NAME_FORMAT[] = "autosave_%d.tdm";

// Lives for the whole run.
uint32_t interval_minutes = AUTOSAVE_DEFAULT_MINUTES;

// Reset by initialize_autosave.
autosave_state_type autosave = {};

// The save in progress, owned by the writer's thread while autosave.writing.
struct writer_type {
  std::unique_ptr<pool_file_contents_type> contents;  // about 4 MB, made once
  std::vector<uint8_t> bytes;                          // sized for the fullest pool once
  size_t size;
  atomic_file_type file;
  int file_number;
  uint32_t frame;
  bool saved;
  std::atomic<bool> done;
  std::thread thread;
};

writer_type writer;

// The buffers, made at the window's first turn rather than at the first
// autosave, where making (and first touching) 8 MB would cost a visible frame.
void make_buffers() {
  if (writer.contents) return;
  writer.contents = std::make_unique<pool_file_contents_type>();
  writer.bytes.resize(MAX_POOL_FILE_BYTES);
}

void count_running_time(autosave_rotation_type* r, uint32_t now, bool running) {
  if (r->has_reading && running) r->running += now - r->last_reading;  // unsigned: right across a wrap
  r->last_reading = now;
  r->has_reading = true;
}

// The file due now, moving the rotation on; 0 when none is.
int take_file_due(autosave_rotation_type* r) {
  if (r->interval == 0 || r->running < r->interval) return 0;
  r->running = 0;
  const int file = r->next_file;
  r->next_file = file % AUTOSAVE_FILES + 1;
  return file;
}

void write_and_commit() {
  write_atomic_file(&writer.file, writer.bytes.data(), writer.size);  // a failed write fails the commit
  writer.saved = commit_atomic_file(&writer.file);
  writer.done.store(true, std::memory_order_release);
}

void report(uint32_t now) {
  char name[32];
  std::snprintf(name, sizeof name, AUTOSAVE_FILE_NAME_FORMAT, writer.file_number);
  autosave_outcome_type& last = autosave.last;
  last.file = writer.file_number;
  last.frame = writer.frame;
  last.saved = writer.saved;
  std::snprintf(last.reason, sizeof last.reason, "%s", writer.saved ? "" : writer.file.reason);
  autosave.finished += 1;
  if (writer.saved) {
    K_print_text("Autosaved frame ");
    K_print_int(static_cast<int>(writer.frame));
    K_print_text(" to '");
    K_print_text(name);
    K_print_text("'");
    K_new_line();
    return;
  }
  K_print_text("Oops, the autosave to '");
  K_print_text(name);
  K_print_text("' failed: ");
  K_print_text(last.reason);
  K_new_line();
  std::fprintf(stderr, "Tidemere: the autosave to %s failed: %s\n", name, last.reason);
  char text[NOTICE_BYTES];
  // A long reason is cut at the notice's end.
  if (std::snprintf(text, sizeof text, "Autosave to %s failed: %s", name, last.reason) < 0) text[0] = '\0';
  post_notice(text, true, now);
}

// Reports a save that has finished; with wait, waits for one in progress first.
void collect(uint32_t now, bool wait) {
  if (!autosave.writing) return;
  if (!wait && !writer.done.load(std::memory_order_acquire)) return;
  if (writer.thread.joinable()) writer.thread.join();
  autosave.writing = false;
  report(now);
}

void start_save(int file_number, uint32_t now) {
  writer.file_number = file_number;
  writer.frame = get_simulation_time();
  writer.saved = false;
  writer.done.store(false, std::memory_order_relaxed);
  char path[K_FILE_LOCATION_BYTES];
  if (!autosave_file_location(file_number, path)) {
    writer.file = {};
    std::snprintf(writer.file.reason, sizeof writer.file.reason, "the folder's name is too long");
    autosave.writing = true;
    collect(now, true);
    return;
  }
  gather_pool_contents(writer.frame, writer.contents.get());
  writer.size = pool_file_size(writer.contents->num_swimmers, writer.contents->num_food_bits);
  encode_pool_file(*writer.contents, writer.bytes.data());
  autosave.writing = true;
  if (!begin_atomic_file(&writer.file, path)) {
    collect(now, true);  // nothing was created; the reason is in the file record
    return;
  }
#if TIDEMERE_AUTOSAVE_INLINE
  write_and_commit();
  collect(now, true);
#else
  writer.thread = std::thread(write_and_commit);
#endif
}

}  // namespace

autosave_rotation_type start_autosave_rotation(uint32_t minutes, int first_file) {
  autosave_rotation_type r = {};
  r.interval = uint64_t{minutes} * MILLISECONDS_PER_MINUTE;
  r.next_file = first_file >= 1 && first_file <= AUTOSAVE_FILES ? first_file : 1;
  return r;
}

int autosave_file_due(autosave_rotation_type* rotation, uint32_t now, bool running) {
  count_running_time(rotation, now, running);
  return take_file_due(rotation);
}

int oldest_autosave_file(const autosave_file_age_type (&ages)[AUTOSAVE_FILES]) {
  int oldest = 0;
  for (int i = 0; i < AUTOSAVE_FILES; i++) {
    if (!ages[i].exists) return i + 1;
    if (ages[i].modified < ages[oldest].modified) oldest = i;
  }
  return oldest + 1;
}

void set_autosave_interval(uint32_t minutes) {
  interval_minutes = minutes;
  autosave.rotation.interval = uint64_t{minutes} * MILLISECONDS_PER_MINUTE;
}

uint32_t autosave_interval() { return interval_minutes; }

bool autosave_file_location(int file, char (&path)[K_FILE_LOCATION_BYTES]) {
  char name[32];
  std::snprintf(name, sizeof name, AUTOSAVE_FILE_NAME_FORMAT, file);
  return K_file_location(name, path);
}

void initialize_autosave() {
  finish_autosave();
  autosave_file_age_type ages[AUTOSAVE_FILES] = {};
  for (int i = 0; i < AUTOSAVE_FILES; i++) {
    char path[K_FILE_LOCATION_BYTES];
    struct stat status {};
    if (!autosave_file_location(i + 1, path) || ::stat(path, &status) != 0) continue;
    ages[i].exists = true;
    ages[i].modified = int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
  }
  autosave = {};
  autosave.rotation = start_autosave_rotation(interval_minutes, oldest_autosave_file(ages));
}

const autosave_state_type& autosave_record() { return autosave; }

void autosave_turn(uint32_t now, bool running) {
  if (autosave.rotation.interval != 0) make_buffers();
  collect(now, false);
  count_running_time(&autosave.rotation, now, running);
  if (autosave.writing) return;  // what is due waits for the save in progress
  const int file = take_file_due(&autosave.rotation);
  if (file != 0) start_save(file, now);
}

void finish_autosave() { collect(autosave.rotation.last_reading, true); }
