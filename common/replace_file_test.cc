/*
 * Exercises whole-file replacement in a directory set up for each test: contents, mode bits,
 * symbolic links, failures and leftover temporaries. Several tests compare the complete directory
 * listing, so a stray temporary fails them even when the target's bytes are right.
 */
#include "replace_file.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  mode_t ModeOf(const std::string& path) {
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::string dir;
};

TEST_F(ReplaceFileTest, NewFileTakesTheUmaskNotAPrivateMode) {
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test early. 0666 less 022 gives the 0644 expected below.
  mode_t old = umask(022);
  ReplaceFailure f = ReplaceFile(dir + "/new.ans", "bytes", Durability::Cached);
  umask(old);
  ASSERT_EQ(f.err, 0);
  EXPECT_EQ(ReadFile(dir + "/new.ans"), "bytes");
  EXPECT_EQ(ModeOf(dir + "/new.ans"), 0644u);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"new.ans"});
}

TEST_F(ReplaceFileTest, ReplacedFileKeepsItsMode) {
  WriteFile(dir + "/old.asc", "old");
  chmod((dir + "/old.asc").c_str(), 0640);
  ASSERT_EQ(ReplaceFile(dir + "/old.asc", "new", Durability::Synced).err, 0);
  EXPECT_EQ(ReadFile(dir + "/old.asc"), "new");
  EXPECT_EQ(ModeOf(dir + "/old.asc"), 0640u);
}

TEST_F(ReplaceFileTest, LinkReplacesTheFileItPointsTo) {
  mkdir((dir + "/text").c_str(), 0755);
  WriteFile(dir + "/text/real.ans", "old");
  // The link's text is relative, so it has to be resolved against the link's own directory, not
  // the working directory.
  ASSERT_EQ(symlink("text/real.ans", (dir + "/link.ans").c_str()), 0);
  ASSERT_EQ(ReplaceFile(dir + "/link.ans", "new", Durability::Cached).err, 0);
  char target[64] = {};
  ASSERT_GT(readlink((dir + "/link.ans").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "text/real.ans");
  EXPECT_EQ(ReadFile(dir + "/text/real.ans"), "new");
  EXPECT_EQ(ListDir(dir + "/text"), std::vector<std::string>{"real.ans"});
}

TEST_F(ReplaceFileTest, DanglingLinkCreatesItsTarget) {
  ASSERT_EQ(symlink("made.rip", (dir + "/link.rip").c_str()), 0);
  ASSERT_EQ(ReplaceFile(dir + "/link.rip", "new", Durability::Cached).err, 0);
  EXPECT_EQ(ReadFile(dir + "/made.rip"), "new");
}

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
  mkdir((dir + "/adir").c_str(), 0755);
  ReplaceFailure isDir = ReplaceFile(dir + "/adir", "x", Durability::Cached);
  EXPECT_EQ(isDir.err, EISDIR);
  ReplaceFailure noDir = ReplaceFile(dir + "/missing/x.ans", "x", Durability::Cached);
  EXPECT_EQ(noDir.err, ENOENT);
  EXPECT_TRUE(noDir.creating);
  // A link to itself never reaches a real file, so following it ends at the hop limit with ELOOP.
  ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0);
  EXPECT_EQ(ReplaceFile(dir + "/loop", "x", Durability::Cached).err, ELOOP);
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"adir", "loop"}));
}

TEST_F(ReplaceFileTest, RemovesLeftoversOfDeadWritersOnly) {
  // An exited child stays a zombie that kill(pid, 0) still finds until waitpid reaps it; only then
  // does its pid count as dead. The parent's pid serves as the live writer.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  std::string dead = ".lucky.ans." + std::to_string(child) + ".tmp";
  std::string live = ".lucky.ans." + std::to_string(getppid()) + ".tmp";
  WriteFile(dir + "/" + dead, "torn");
  WriteFile(dir + "/" + live, "in progress");
  WriteFile(dir + "/.other.ans.1.tmp", "not ours");
  ASSERT_EQ(ReplaceFile(dir + "/lucky.ans", "new", Durability::Cached).err, 0);
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{live, ".other.ans.1.tmp", "lucky.ans"}));
}

}  // namespace
