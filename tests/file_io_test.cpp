/*
 * Checks the debug text file and the assertion macros. The file tests open a file, write through
 * the K_print calls and either read the result back or show that a refused open turns later writes
 * and closes into no-ops. The assertion tests run the failing check in a child process and match
 * what it prints.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "kit/K_assert.h"
#include "kit/K_file_io.h"
#include "test_files.h"

namespace {

TEST(DebugFile, HeaderNumbersAndTextAsItStands) {
  K_open_file("debug_file_test.txt");
  K_print_int(80);
  K_print_text(" key pressed");
  K_new_line();
  // Written as a subtraction because 2147483648 does not fit an int. No separator is added, so the
  // 0 that follows makes the text end in 6480.
  K_print_int(-2147483647 - 1);
  K_print_int(0);
  K_new_line();
  // Percent signs must reach the file unchanged, so the text cannot be serving as a format string.
  K_print_text("100% sure %s %n %d");
  const std::string long_text(5000, 'x');
  K_print_text(long_text.c_str());
  K_close_file();
  EXPECT_EQ(test_files::read_text("debug_file_test.txt"),
            "DEBUG OUTPUT FILE:\n------------------\n\n80 key pressed\n-21474836480\n100% sure %s %n %d" + long_text);
}

TEST(DebugFile, WritersDoNothingWhenTheFileCannotBeCreated) {
  K_open_file("no_such_folder/debug.txt");
  EXPECT_FALSE(K_file_is_open());
  K_print_int(1);
  K_print_text("text");
  K_new_line();
  K_close_file();
  K_close_file();
  SUCCEED();
}

// A FIFO under the debug file's name, with and without a reader: opening it
// returns at once and nothing is written into it.
TEST(DebugFile, AFifoIsRefusedWithoutWaiting) {
  // The process id keeps test runs in the same folder apart.
  const std::string fifo = "debug_fifo_" + std::to_string(getpid()) + ".txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (bool with_reader : {false, true}) {
    SCOPED_TRACE(with_reader ? "with a reader" : "without a reader");
    const int reader = with_reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    testing::internal::CaptureStderr();
    // Opened on another thread, so that a blocking open shows up as a timeout instead of hanging
    // the test.
    auto opened = std::async(std::launch::async, [&] { K_open_file(fifo.c_str()); });
    const bool returned = opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A blocked open is let go by a reader, so the test ends either way.
    if (!returned) ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    opened.wait();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(K_file_is_open());
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    K_print_text("text");
    K_close_file();
    if (reader >= 0) {
      char byte;
      // A read gives 0 or -1 when nothing was written; a positive count would mean a byte got
      // through.
      EXPECT_LE(::read(reader, &byte, 1), 0);
      ::close(reader);
    }
  }
  ::unlink(fifo.c_str());
}

TEST(AssertDeathTest, NamesExpressionFileAndLine) {
  const int index = 256;
  EXPECT_DEATH(K_ASSERT(index <= 255), "Assertion failed: index <= 255, file .*file_io_test.cpp, line [0-9]+");
  EXPECT_DEATH(K_ASSERT_TEXT(index < 0, "view > -1"), "Assertion failed: view > -1");
}

void returning_handler(const char*, const char*, int) {}

TEST(AssertDeathTest, AHandlerThatReturnsStillEndsTheProcess) {
  EXPECT_DEATH(
      {
        K_set_assert_handler(returning_handler);
        K_ASSERT(1 + 1 == 3);
      },
      "1 \\+ 1 == 3");
}

}  // namespace
