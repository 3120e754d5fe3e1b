/*
 * Exercises whole-file writing against a real temporary directory, since the outcome depends on
 * what the kernel reports for links, devices, owners and mounts. The tests pair the returned errno
 * with the state left on disk: contents, inode, mode, owner or directory listing. An exact listing
 * also proves that no temporary file stayed behind. Work that changes process-wide state, such as
 * the user id, the mount namespace or the record of files read, runs in a forked child so that
 * later tests don't inherit it. Cases needing root skip themselves without it.
 */
#include "write_file.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "files.h"
#include "read_file.h"

namespace {

// Gives a test its own directory, so a listing can be compared whole and the one temporary name
// can't collide with another test's.
class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  std::string At(const std::string& name) { return dir + "/" + name; }
  // Uses lstat so that a link is reported as itself, not as its target. The zeroed result makes
  // type checks such as S_ISLNK false when the path doesn't exist.
  struct stat StatOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
  }
  std::string dir;
};

// Runs body in a child process and returns its exit status; body returns it.
template <typename Body>
int InChild(Body body) {
  // The child leaves through _exit, so it doesn't run the parent's exit handlers or flush its
  // copied stdio buffers a second time.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal maps to 128 plus its number, so SIGKILL (9) gives 137 and can't be mistaken
  // for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// With umask 022 the requested 0666 becomes 0644. The old umask is put back before the first
// assertion, which could otherwise return early and leave it changed.
TEST_F(WriteFileTest, NewFileTakesTheUmaskNotAPrivateMode) {
  mode_t old = umask(022);
  WriteFailure f = WriteWholeFile(At("new.ans"), "bytes", Flush::Contents);
  umask(old);
  ASSERT_EQ(f.err, 0);
  EXPECT_EQ(ReadFile(At("new.ans")), "bytes");
  EXPECT_EQ(StatOf(At("new.ans")).st_mode & 07777, 0644u);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"new.ans"});
}

TEST_F(WriteFileTest, ReplacedFileKeepsItsModeOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  WriteFile(At("WIN.DAT"), "old");
  ASSERT_EQ(chown(At("WIN.DAT").c_str(), 65534, 65534), 0);
  chmod(At("WIN.DAT").c_str(), 0600);
  // The inode tells the two ways of writing apart: a rename brings a new inode, while a rewrite in
  // place keeps this one.
  ino_t before = StatOf(At("WIN.DAT")).st_ino;
  ASSERT_EQ(WriteWholeFile(At("WIN.DAT"), "new", Flush::ContentsAndName).err, 0);
  struct stat st = StatOf(At("WIN.DAT"));
  EXPECT_EQ(ReadFile(At("WIN.DAT")), "new");
  EXPECT_NE(st.st_ino, before) << "replaced, not rewritten";
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

// The link text is relative, so it must be resolved against the link's own directory. The
// temporary is made beside the real file, in "text", which is why that directory's listing is
// checked too.
TEST_F(WriteFileTest, LinkReplacesTheFileItPointsTo) {
  mkdir(At("text").c_str(), 0755);
  WriteFile(At("text/real.ans"), "old");
  ASSERT_EQ(symlink("text/real.ans", At("link.ans").c_str()), 0);
  ASSERT_EQ(WriteWholeFile(At("link.ans"), "new", Flush::Contents).err, 0);
  EXPECT_TRUE(S_ISLNK(StatOf(At("link.ans")).st_mode));
  EXPECT_EQ(ReadFile(At("text/real.ans")), "new");
  EXPECT_EQ(ListDir(At("text")), std::vector<std::string>{"real.ans"});
}

// Resolving stops at the missing "made.rip" with nothing there yet, so the write takes the
// new-file path under the target's name, not the link's.
TEST_F(WriteFileTest, DanglingLinkCreatesItsTarget) {
  ASSERT_EQ(symlink("made.rip", At("link.rip").c_str()), 0);
  ASSERT_EQ(WriteWholeFile(At("link.rip"), "new", Flush::Contents).err, 0);
  EXPECT_EQ(ReadFile(At("made.rip")), "new");
}

// A rename would move one name to a new inode and leave the other on the old text, so a link count
// above 1 selects the rewrite in place. The new text is shorter than the old, which also shows
// that the file was truncated.
TEST_F(WriteFileTest, HardLinkedFileIsRewrittenSoEveryNameSeesIt) {
  WriteFile(At("lucky.ans"), "old screen");
  ASSERT_EQ(link(At("lucky.ans").c_str(), At("other.ans").c_str()), 0);
  ASSERT_EQ(WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err, 0);
  EXPECT_EQ(ReadFile(At("lucky.ans")), "new");
  EXPECT_EQ(ReadFile(At("other.ans")), "new");
  EXPECT_EQ(StatOf(At("lucky.ans")).st_nlink, 2u);
}

TEST_F(WriteFileTest, DosStylePaths) {
  mkdir(At("text").c_str(), 0755);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_EQ(WriteWholeFile("text\\LUCKY.ANS", "new", Flush::Contents).err, 0);
  EXPECT_EQ(ReadFile(At("text/LUCKY.ANS")), "new");
  // The explicit length 10 keeps the NUL inside the string (5 + 1 + 4); built from the literal
  // alone, it would end at "a.ans".
  for (std::string bad : {std::string("C:\\BBS\\LUCKY.ANS"), std::string("c:lucky.ans"),
                          std::string("a.ans\0junk", 10)}) {
    SCOPED_TRACE(bad);
    WriteFailure f = WriteWholeFile(bad, "x", Flush::Contents);
    EXPECT_EQ(f.err, ENOENT);
    EXPECT_TRUE(f.creating);
  }
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"text"});
  // Steps out of the temporary directory before TearDown removes it, so the process isn't left in
  // a deleted working directory.
  ASSERT_EQ(chdir("/"), 0);
}

// 255 bytes is the usual Linux limit for one name. A temporary named by adding to the target's
// name would exceed it; the fixed short name doesn't. The first write creates the file and the
// second replaces it.
TEST_F(WriteFileTest, TheLongestNameTheFileSystemTakes) {
  for (size_t length : {250, 255}) {
    std::string name(length - 4, 'n');
    name += ".ans";
    EXPECT_EQ(WriteWholeFile(At(name), "new", Flush::Contents).err, 0) << length;
    EXPECT_EQ(WriteWholeFile(At(name), "newer", Flush::Contents).err, 0) << length;
    EXPECT_EQ(ReadFile(At(name)), "newer");
  }
}

TEST_F(WriteFileTest, FifoIsWrittenToAndNeverReplaced) {
  ASSERT_EQ(mkfifo(At("screen.fifo").c_str(), 0644), 0);
  // With no reader, the non-blocking open fails at once; a blocking one would hang the test here.
  WriteFailure noReader = WriteWholeFile(At("screen.fifo"), "lost", Flush::Contents);
  EXPECT_EQ(noReader.err, ENXIO);

  std::string got;
  std::thread reader([&] { got = ReadFile(At("screen.fifo")); });
  // The reader may not have opened its end yet.
  WriteFailure f;
  // ENXIO means the reader isn't there yet, so the write is retried up to 2000 times, 1 ms apart.
  // Another result ends the loop at once.
  for (int i = 0; i < 2000 && (f = WriteWholeFile(At("screen.fifo"), "screen", Flush::Contents)).err == ENXIO; ++i)
    usleep(1000);
  reader.join();
  EXPECT_EQ(f.err, 0);
  EXPECT_EQ(got, "screen");
  EXPECT_TRUE(S_ISFIFO(StatOf(At("screen.fifo")).st_mode));
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"screen.fifo"});
}

TEST_F(WriteFileTest, CharacterDeviceIsWrittenToAndNeverReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  // Major 1, minor 3 is the null device on Linux, so the write succeeds and the node's type shows
  // whether it was replaced.
  ASSERT_EQ(mknod(At("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(WriteWholeFile(At("null"), "screen", Flush::Contents).err, 0);
  EXPECT_TRUE(S_ISCHR(StatOf(At("null")).st_mode));
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"null"});
}

TEST_F(WriteFileTest, DescriptorNamesMeanTheDescriptor) {
  int fd = open(At("log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "before\n", 7), 7);
  // The link's text is itself a descriptor name. It must be recognised before lstat follows the
  // path further, or the log behind it would be treated as a file to replace.
  ASSERT_EQ(symlink(("/dev/fd/" + std::to_string(fd)).c_str(), At("link").c_str()), 0);
  for (std::string name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd), At("link")})
    EXPECT_EQ(WriteWholeFile(name, "screen\n", Flush::Contents).err, 0) << name;
  close(fd);
  EXPECT_EQ(ReadFile(At("log")), "before\nscreen\nscreen\nscreen\n");
  // Once closed, the number names no open descriptor, and the write must report that instead of
  // creating something.
  EXPECT_EQ(WriteWholeFile("/dev/fd/" + std::to_string(fd), "x", Flush::Contents).err, EBADF);
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"link", "log"}));
}

// The second hard link shows that the refusal goes by the file's identity, not its name. That
// check must come before the link-count check, which would otherwise choose a rewrite in place and
// destroy the data. The child keeps the record of the read out of later tests.
TEST_F(WriteFileTest, FileReadThisRunIsNeverWrittenOver) {
  WriteFile(At("WIN.DAT"), "week");
  ASSERT_EQ(link(At("WIN.DAT").c_str(), At("same.ans").c_str()), 0);
  int status = InChild([&] {
    ReadFileOrStop(At("WIN.DAT"), 255, "LoadWinningLine");
    WriteFailure f = WriteWholeFile(At("same.ans"), "screen", Flush::Contents);
    return f.err == EACCES ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(At("WIN.DAT")), "week");
}

TEST_F(WriteFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
  mkdir(At("adir").c_str(), 0755);
  WriteFailure isDir = WriteWholeFile(At("adir"), "x", Flush::Contents);
  EXPECT_EQ(isDir.err, EISDIR);
  WriteFailure noDir = WriteWholeFile(At("missing/x.ans"), "x", Flush::Contents);
  EXPECT_EQ(noDir.err, ENOENT);
  EXPECT_TRUE(noDir.creating);
  // A link to itself never reaches a target, so the hop limit ends the search with ELOOP.
  ASSERT_EQ(symlink("loop", At("loop").c_str()), 0);
  EXPECT_EQ(WriteWholeFile(At("loop"), "x", Flush::Contents).err, ELOOP);
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"adir", "loop"}));
}

TEST_F(WriteFileTest, ALeftoverTemporaryIsReplacedALiveOneWaitedFor) {
  // Nobody holds a lock on this file, so the writer gets the lock at once, removes the file and
  // makes its own.
  WriteFile(At(".numbrella.tmp"), "torn, by a killed writer");
  ASSERT_EQ(WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err, 0);
  EXPECT_EQ(ReadFile(At("lucky.ans")), "new");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"lucky.ans"});

  // A live node's temporary, locked while it writes: the second writer
  // waits, and then writes its own.
  int live = open(At(".numbrella.tmp").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_EQ(write(live, "other node", 10), 10);
  pid_t second = fork();
  if (second == 0) {
    // Both processes share one lock through the inherited descriptor. If the child kept its copy
    // open, the parent's close wouldn't release the lock and the child would wait for itself.
    close(live);  // the lock is the other node's, not ours
    _exit(WriteWholeFile(At("lucky.asc"), "second", Flush::Contents).err);
  }
  // Gives the child time to reach the lock; the two checks after it show that it neither touched
  // the live temporary nor wrote its target.
  usleep(100 * 1000);
  EXPECT_EQ(ReadFile(At(".numbrella.tmp")), "other node") << "a live node's temporary was touched";
  EXPECT_FALSE(Exists(At("lucky.asc")));
  // The rename must come before the close. Once the lock is free, the waiter looks at the name: if
  // it were still there, the file would count as a leftover and be removed.
  ASSERT_EQ(rename(At(".numbrella.tmp").c_str(), At("lucky.rip").c_str()), 0);
  close(live);
  int status = 0;
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(At("lucky.rip")), "other node");
  EXPECT_EQ(ReadFile(At("lucky.asc")), "second");
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"lucky.ans", "lucky.asc", "lucky.rip"}));
}

// A BBS user's files: what a user who may not give files away does with them.
class AsAnotherUser : public WriteFileTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as nobody";
    WriteFileTest::SetUp();
    // Owning the directory lets the unprivileged user create a temporary in it, so these tests get
    // past that step unless they change the mode.
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  }
  template <typename Body>
  int AsNobody(Body body) {
    return InChild([&] {
      // The group must change first, because a process that has given up root may no longer set
      // it. 99 marks a failed switch, apart from the 0 and EACCES the tests expect.
      if (setgid(65534) != 0 || setuid(65534) != 0) return 99;
      return body();
    });
  }
};

// The temporary can be made here, but giving it to root is refused. It is removed and the old file
// is rewritten through its write bit for others.
TEST_F(AsAnotherUser, FileOfAnotherOwnerIsRewrittenAndKeepsItsOwner) {
  WriteFile(At("lucky.ans"), "old");
  chmod(At("lucky.ans").c_str(), 0646);  // root's, writable by the BBS user
  int err = AsNobody([&] { return WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err; });
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadFile(At("lucky.ans")), "new");
  EXPECT_EQ(StatOf(At("lucky.ans")).st_uid, 0u);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"lucky.ans"});
}

TEST_F(AsAnotherUser, WritableFileInAReadOnlyDirectoryIsRewritten) {
  WriteFile(At("lucky.ans"), "old");
  ASSERT_EQ(chown(At("lucky.ans").c_str(), 65534, 65534), 0);
  // Without write permission on the directory, the temporary can't be created, and that refusal
  // leads to the rewrite in place.
  chmod(dir.c_str(), 0555);
  int err = AsNobody([&] { return WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err; });
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadFile(At("lucky.ans")), "new");
}

// Handing the temporary to root fails first, then opening the file for the rewrite fails too. A
// refused open doesn't truncate, so the old text survives.
TEST_F(AsAnotherUser, FileNobodyMayWriteIsRefusedAsAPlainRewriteWouldBe) {
  WriteFile(At("lucky.ans"), "old");
  chmod(At("lucky.ans").c_str(), 0644);  // root's
  int err = AsNobody([&] { return WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err; });
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(ReadFile(At("lucky.ans")), "old");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"lucky.ans"});
}

TEST_F(WriteFileTest, BindMountedFileIsRewrittenInPlace) {
  WriteFile(At("lucky.ans"), "old");
  WriteFile(At("outside.ans"), "old outside");
  int status = InChild([&] {
    // Making the mounts private keeps the bind mount from spreading to the parent's namespace. It
    // vanishes with the child, so the parent again sees the covered "lucky.ans" with its old text.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(At("outside.ans").c_str(), At("lucky.ans").c_str(), nullptr, MS_BIND, nullptr) != 0)
      return 77;
    return WriteWholeFile(At("lucky.ans"), "new", Flush::Contents).err;
  });
  if (status == 77) GTEST_SKIP() << "mount is not permitted here (needs root and a mount namespace)";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(At("outside.ans")), "new") << "the mounted file took the screen";
  EXPECT_EQ(ReadFile(At("lucky.ans")), "old");
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"lucky.ans", "outside.ans"}));
}

}  // namespace
