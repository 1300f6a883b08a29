// A fixture for tests that run the controller: each test runs in a folder of its
// own (the program keeps its pool and debug files in the folder it runs in), with
// the frame pacing off, and both are put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/control.h"
#include "kit/K_file_io.h"

class ControllerFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_tick_ = set_frame_tick_source(nullptr);
    previous_wait_ = set_frame_wait(nullptr);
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
    set_frame_tick_source(previous_tick_);
    set_frame_wait(previous_wait_);
  }

  K_millisecond_tick_type previous_tick_ = nullptr;
  K_frame_wait_type previous_wait_ = nullptr;
  std::filesystem::path original_folder_;
  std::filesystem::path folder_;
};
