// The one record of host services; the default is the headless one.
#include "kit/K_host_services.h"

#include <cstdio>

namespace {

K_host_services_type services = {nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

K_host_services_type K_install_host_services(const K_host_services_type& new_services) {
  const K_host_services_type previous = services;
  // This copies the folder pointer, not its text, so the host must keep that string alive while
  // the record is installed.
  services = new_services;
  return previous;
}

const K_host_services_type& K_host_services() { return services; }

bool K_file_location(const char* name, char (&path)[K_FILE_LOCATION_BYTES]) {
  const char* folder = services.folder;
  const int written = (folder == nullptr || folder[0] == '\0')
                          ? std::snprintf(path, sizeof path, "%s", name)
                          : std::snprintf(path, sizeof path, "%s/%s", folder, name);
  // snprintf returns the untruncated length without the terminator, so 4095 characters still fit,
  // while 4096 means the path was cut short.
  if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
    path[0] = '\0';
    return false;
  }
  return true;
}
