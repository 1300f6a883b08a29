#include <gtest/gtest.h>


#include "kit/K_assert.h"
#include "kit/K_file_io.h"
#include "test_files.h"

namespace {

TEST(DebugFile, HeaderNumbersAndTextAsItStands) {
  K_open_file("debug_file_test.txt");
  K_print_int(80);
  K_print_text(" key pressed");
  K_new_line();
  K_print_int(-2147483647 - 1);
  K_print_int(0);
  K_new_line();
  K_print_text("100% sure %s %n %d");
  const std::string long_text(5000, 'x');
  K_print_text(long_text.c_str());
  K_close_file();
  EXPECT_EQ(test_files::read_text("debug_file_test.txt"),
            "DEBUG OUTPUT FILE:\n------------------\n\n80 key pressed\n-21474836480\n100% sure %s %n %d" + long_text);
}

TEST(DebugFile, WritersDoNothingWhenTheFileCannotBeCreated) {
  K_open_file("no_such_folder/debug.txt");
  K_print_int(1);
  K_print_text("text");
  K_new_line();
  K_close_file();
  K_close_file();
  SUCCEED();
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
