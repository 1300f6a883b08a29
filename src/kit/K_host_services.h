// What the core gets from the host that runs it: the clock and the wait of
// the frame pacing, the message box, the presenter of finished frames and the
// folder its files live in. One record, installed once at start-up by the
// host; a test installs a fake and puts the previous record back.
#pragma once

#include <cstddef>
#include <cstdint>

struct K_back_buffer_type;

struct K_host_services_type {
  // Milliseconds, monotonic; may wrap. nullptr: frames are not paced.
  uint32_t (*tick)();
  // Spends at most the given milliseconds of a paced frame and may return
  // early (the desktop host handles input that arrives meanwhile). nullptr:
  // the pacing polls the tick.
  void (*wait)(uint32_t milliseconds);
  // Shows an error to the user; the text is on stderr as well. nullptr: stderr only.
  void (*message_box)(const char* title, const char* text);
  // Receives the whole finished frame from swapbuffers. nullptr: nothing is shown.
  void (*present)(const K_back_buffer_type& buffer);
  // The folder the program's own files (recent pool, slots, debug file) are
  // kept in, without a final '/'. nullptr or "": the current folder.
  const char* folder;
};

// Before any install the services are headless: no pacing, no message box,
// no presenter, the current folder. Returns the record it replaces.
K_host_services_type K_install_host_services(const K_host_services_type& services);
const K_host_services_type& K_host_services();

constexpr size_t K_FILE_LOCATION_BYTES = 4096;
// The path of one of the program's own files: the name inside the services'
// folder. False (and an empty path) when it does not fit.
bool K_file_location(const char* name, char (&path)[K_FILE_LOCATION_BYTES]);
