/*
 * Checks the letter-case lookup on real files in a temporary directory, and in a forked child how
 * the lookup stops when no descriptor is left. The child's output comes back through a pipe and
 * its exit status through waitpid.
 */
#include "find_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console.h"
#include "files.h"

namespace {

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  std::string dir;
};

TEST_F(FindFileTest, WhichCaseOfTheNameIsTaken) {
  struct Case {
    std::vector<std::string> names;
    const char* sought;
    const char* found;
  } cases[] = {
      {{"win.dat", "WIN.DAT", "Win.Dat"}, "WIN.DAT", "WIN.DAT"},  // the exact name wins,
      {{"WIN.DAT", "Win.Dat"}, "Win.Dat", "Win.Dat"},             // even when it sorts later
      {{"win.dat", "Win.Dat"}, "WIN.DAT", "Win.Dat"},             // else the first in byte order
      {{"Win.Dat", "wIN.dAT"}, "WIN.DAT", "Win.Dat"},
      {{"WIN.DAT.old", "WIN.DA"}, "WIN.DAT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    // Each case starts from an empty directory, or names left by the one before could match.
    RemoveTree(dir);
    dir = MakeTempDir();
    for (const std::string& name : c.names) WriteFile(dir + "/" + name, name);
    EXPECT_EQ(FindIgnoringCase(dir, c.sought, "RequireFile"), c.found);
  }
}

TEST_F(FindFileTest, RunningOutOfDescriptorsStopsWithError4NotNotFound) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "LeakSanitizer needs a descriptor of its own at exit";
#endif
  // The case differs from the name sought, so the exact look misses and the lookup has to open the
  // directory, which needs a descriptor.
  WriteFile(dir + "/nur14b.cfg", "");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    ConsoleStart();  // as the programs do: its output is flushed at exit
    rlimit few{3, 3};  // standard input, output and error, and no more
    setrlimit(RLIMIT_NOFILE, &few);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    FindIgnoringCase(dir, "NUR14B.CFG", "RequireFile");
    // Reached only if the lookup returns; status 0 then fails the check for 4.
    _exit(0);
  }
  // With the parent's write end closed, read sees the end of input if the child exits without
  // writing, rather than waiting forever.
  close(out[1]);
  char buf[256];
  ssize_t n = read(out[0], buf, sizeof buf);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "Runtime error 004 at RequireFile (NUR14B.CFG).\n");
}

}  // namespace
