/*
 * Checks that a save either replaces a whole file or leaves what was there, with a reason, and
 * strands no temporary file. The tests run on the real file system, in a folder made under the
 * working directory and named after the test. They save through one helper, then look at the
 * result from outside: file contents, kind, permissions and the folder's list of entries, where a
 * leftover temporary would show up. The last test instead drives the begin, write and abandon
 * steps itself, to stop in the middle of a save.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "test_files.h"

namespace {

// Saves the text in one call. The buffer starts empty, so `reason` is overwritten on every call
// and doesn't keep the text of an earlier failure.
bool save(const std::string& name, const std::string& text, std::string* reason = nullptr) {
  char why[ATOMIC_FILE_MAX_REASON] = "";
  const bool ok = write_file_atomically(name.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                        why, sizeof why);
  if (reason) *reason = why;
  return ok;
}

// Uses lstat, which doesn't follow a link, so a link that has been replaced by a regular file is
// noticed. Gives 0 when the name doesn't exist.
mode_t kind_of(const std::string& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

// Follows links, unlike kind_of. The mask drops the file type and keeps the permission bits with
// set-user-ID, set-group-ID and sticky.
mode_t permissions_of(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Every entry of a folder but "." and "..".
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> found;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return found;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) found.emplace_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order; sorting lets the tests compare with a fixed list.
  std::sort(found.begin(), found.end());
  return found;
}

// Each test works in a fresh folder of its own.
class AtomicFileTest : public ::testing::Test {
 protected:
  // A run that ended early may have left its folder behind, and mkdir fails on an existing one, so
  // the old folder is removed first.
  void SetUp() override {
    folder_ = std::string("atomic_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::system(("rm -rf '" + folder_ + "'").c_str());
    ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
  }
  // The file operations are shared by the whole process, so they are reset for the next test.
  // Write permission is restored before the removal, since a folder without it can't be emptied.
  void TearDown() override {
    set_atomic_file_operations(nullptr);
    std::system(("chmod -R u+w '" + folder_ + "' 2>/dev/null; rm -rf '" + folder_ + "'").c_str());
  }
  std::string at(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

// A save through a link replaces the file the link leads to; the link stays.
TEST_F(AtomicFileTest, SaveThroughSymbolicLinksReplacesTheirTarget) {
  ASSERT_EQ(mkdir(at("pools").c_str(), 0755), 0);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // A relative link is resolved from the folder that holds the link, not from the working
  // directory: pools/up.tdm holds "../top.tdm" and so leads to top.tdm in the test's folder.
  struct Case {
    const char* link;
    std::string points_to;  // as written in the link
    const char* target;     // the file that must change
  } cases[] = {
      {"relative.tdm", "pools/real.tdm", "pools/real.tdm"},
      {"pools/up.tdm", "../top.tdm", "top.tdm"},
      {"absolute.tdm", std::string(here) + "/" + folder_ + "/pools/abs.tdm", "pools/abs.tdm"},
      {"dangling.tdm", "pools/new.tdm", "pools/new.tdm"},  // the target is created
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (std::string(c.link) != "dangling.tdm") test_files::write_text(at(c.target), "old");
    ASSERT_EQ(symlink(c.points_to.c_str(), at(c.link).c_str()), 0);
    std::string reason;
    ASSERT_TRUE(save(at(c.link), "new", &reason)) << reason;
    EXPECT_EQ(kind_of(at(c.link)), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(test_files::read_text(at(c.target)), "new");
  }
  // A chain of links ends at the same file; a loop of links is refused.
  ASSERT_EQ(symlink("relative.tdm", at("chain.tdm").c_str()), 0);
  // Two links are followed here: chain.tdm to relative.tdm to pools/real.tdm.
  EXPECT_TRUE(save(at("chain.tdm"), "chained"));
  EXPECT_EQ(test_files::read_text(at("pools/real.tdm")), "chained");
  EXPECT_EQ(kind_of(at("chain.tdm")), static_cast<mode_t>(S_IFLNK));
  ASSERT_EQ(symlink("loop_b.tdm", at("loop_a.tdm").c_str()), 0);
  ASSERT_EQ(symlink("loop_a.tdm", at("loop_b.tdm").c_str()), 0);
  EXPECT_FALSE(save(at("loop_a.tdm"), "x"));
  // Lists the folder where most of the targets lie, so a temporary left beside a target would be
  // seen; up.tdm is the link made above.
  EXPECT_EQ(entries(at("pools")), (std::vector<std::string>{"abs.tdm", "new.tdm", "real.tdm", "up.tdm"}));
}

// Devices, FIFOs, folders and read-only files are left alone, with a reason.
TEST_F(AtomicFileTest, OnlyAWritableRegularFileIsReplaced) {
  // Nobody reads from this FIFO, so an ordinary blocking open for writing would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(at("fifo.tdm").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(at("folder.tdm").c_str(), 0755), 0);
  test_files::write_text(at("read_only.tdm"), "keep");
  ASSERT_EQ(chmod(at("read_only.tdm").c_str(), 0444), 0);
  ASSERT_EQ(symlink("fifo.tdm", at("link_to_fifo.tdm").c_str()), 0);
  for (const char* name : {"fifo.tdm", "folder.tdm", "read_only.tdm", "link_to_fifo.tdm"}) {
    SCOPED_TRACE(name);
    std::string reason;
    EXPECT_FALSE(save(at(name), "new", &reason));
    EXPECT_NE(reason, "");
    // The check made ahead of a save must agree with the save itself, down to the wording of the
    // reason.
    char why[ATOMIC_FILE_MAX_REASON] = "";
    EXPECT_FALSE(atomic_file_can_be_written(at(name).c_str(), why, sizeof why));
    EXPECT_STREQ(why, reason.c_str());
  }
  std::string reason;
  // The reason describes what the link leads to, not the link.
  EXPECT_FALSE(save(at("link_to_fifo.tdm"), "new", &reason));
  EXPECT_NE(reason.find("it is a FIFO, not a regular file"), std::string::npos) << reason;
  EXPECT_EQ(kind_of(at("fifo.tdm")), static_cast<mode_t>(S_IFIFO));
  EXPECT_EQ(kind_of(at("folder.tdm")), static_cast<mode_t>(S_IFDIR));
  EXPECT_EQ(test_files::read_text(at("read_only.tdm")), "keep");
  EXPECT_EQ(permissions_of(at("read_only.tdm")), 0444u);
  EXPECT_EQ(entries(folder_),
            (std::vector<std::string>{"fifo.tdm", "folder.tdm", "link_to_fifo.tdm", "read_only.tdm"}));

  // A device: refused before anything is made beside it.
  EXPECT_FALSE(save("/dev/null", "x", &reason));
  EXPECT_NE(reason.find("it is a device, not a regular file"), std::string::npos) << reason;
}

// Several modes are tried so that no single default mode for new files could pass them all. Each
// lets the owner write, since a read-only file would be refused.
TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
  for (mode_t mode : {0600u, 0640u, 0604u, 0755u}) {
    SCOPED_TRACE(mode);
    const std::string name = at("pool.tdm");
    test_files::write_text(name, "old");
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
    ASSERT_TRUE(save(name, "new"));
    EXPECT_EQ(test_files::read_text(name), "new");
    EXPECT_EQ(permissions_of(name), mode);
  }
}

// The temporary name never outgrows the longest name a folder entry may have.
TEST_F(AtomicFileTest, LongestFileNamesCanBeSaved) {
  // The length counts the ".tdm" ending: 255 means 251 letters and 4 more. That is the usual limit
  // for one name, so a temporary name made by adding a suffix to it would be too long.
  for (size_t length : {200u, 246u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = at(std::string(length - 4, 'p') + ".tdm");
    std::string reason;
    ASSERT_TRUE(save(name, "pool", &reason)) << reason;
    // The first save creates the file and this one replaces it; both need a temporary name.
    ASSERT_TRUE(save(name, "again", &reason)) << reason;
    EXPECT_EQ(test_files::read_text(name), "again");
    EXPECT_EQ(entries(folder_).size(), 1u);
    // The next length expects exactly one entry in the folder, so this file has to go.
    std::remove(name.c_str());
  }
}

TEST_F(AtomicFileTest, CheckingATargetLeavesNothingBehind) {
  char why[ATOMIC_FILE_MAX_REASON] = "";
  EXPECT_TRUE(atomic_file_can_be_written(at("fresh.tdm").c_str(), why, sizeof why)) << why;
  test_files::write_text(at("old.tdm"), "old");
  EXPECT_TRUE(atomic_file_can_be_written(at("old.tdm").c_str(), why, sizeof why)) << why;
  // With the parent folder missing there is nowhere to put the file, and the check has to say why.
  EXPECT_FALSE(atomic_file_can_be_written(at("no_such_folder/x.tdm").c_str(), why, sizeof why));
  EXPECT_NE(why[0], '\0');
  // fresh.tdm passed the check but must not have been created by it.
  EXPECT_EQ(entries(folder_), std::vector<std::string>{"old.tdm"});
  EXPECT_EQ(test_files::read_text(at("old.tdm")), "old");
}

// What a signal handler calls before ending the process in the middle of a save.
TEST_F(AtomicFileTest, PendingTemporaryFileCanBeRemovedAtOnce) {
  test_files::write_text(at("pool.tdm"), "old");
  atomic_file_type file;
  ASSERT_TRUE(begin_atomic_file(&file, at("pool.tdm").c_str()));
  // The 7 is the length of "partial" without its terminating zero.
  ASSERT_TRUE(write_atomic_file(&file, reinterpret_cast<const uint8_t*>("partial"), 7));
  // The old file and the unfinished temporary lie side by side until the save ends.
  EXPECT_EQ(entries(folder_).size(), 2u);
  remove_pending_atomic_files();
  EXPECT_EQ(entries(folder_), std::vector<std::string>{"pool.tdm"});
  // The temporary is already gone; this ends the unfinished save without replacing pool.tdm,
  // before the next one begins.
  abandon_atomic_file(&file);
  // Once a save is done there is nothing pending: the saved file stays.
  ASSERT_TRUE(save(at("pool.tdm"), "new"));
  remove_pending_atomic_files();
  EXPECT_EQ(test_files::read_text(at("pool.tdm")), "new");
}

}  // namespace
