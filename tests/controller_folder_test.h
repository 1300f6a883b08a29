// A fixture for tests that run the controller: each test runs in a folder of its
// own (the program keeps its pool and debug files in the folder it runs in), with
// the headless host services (no pacing), and both are put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "io/save_load.h"
#include "kit/K_file_io.h"
#include "kit/K_host_services.h"

class ControllerFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_services_ = K_install_host_services({});
    original_folder_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = original_folder_ /
              (std::string(info->test_suite_name()) + "_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }

  void TearDown() override {
    K_close_file();
    std::filesystem::current_path(original_folder_);
    std::filesystem::remove_all(folder_);
    K_install_host_services(previous_services_);
  }

  K_host_services_type previous_services_ = {};
  std::filesystem::path original_folder_;
  std::filesystem::path folder_;
};

// The running pool as the pool file would hold it, stamped with the given time.
inline std::vector<uint8_t> pool_bytes_at(uint32_t time) {
  auto contents = std::make_unique<pool_file_contents_type>();
  gather_pool_contents(time, contents.get());
  std::vector<uint8_t> bytes(pool_file_size(contents->num_swimmers, contents->num_food_bits));
  encode_pool_file(*contents, bytes.data());
  return bytes;
}

inline std::vector<uint8_t> pool_bytes() { return pool_bytes_at(get_simulation_time()); }
