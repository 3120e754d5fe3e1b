// Fails each file call of a complete run in turn, for each errno, and checks
// that the run says so with the right DOS number while every file stays
// either its old whole self or its new whole self; that nothing is renamed
// before its contents were flushed; and that the next clean run leaves no
// temporary behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "fault_run.h"
#include "files.h"
#include "screen_check.h"

namespace {

struct Injected {
  int err;
  int readNumber, writeNumber;  // the DOS numbers a reader and a writer report
};

const Injected kErrors[] = {
    {ENOSPC, 101, 101},
    {EIO, 100, 101},
    {EACCES, 5, 5},
    {EFBIG, 101, 101},
};

// Failed calls a run gets past with every file still new and whole: a
// temporary we may not create, or a file we may not give its owner (the
// screen is then rewritten in place); a lookup that falls back on reading
// the directory.
bool Recoverable(const std::string& op, int err) {
  return op == "fchown" || op == "stat" || (op == "open" && err == EACCES);
}

struct Screen {
  const char* path;
  ScreenKind kind;
};

// lucky.asc is a link to the real file; text/ holds a dead writer's leftover.
const Screen kScreens[] = {
    {"lucky.ans", ScreenKind::Ansi},
    {"lucky.asc", ScreenKind::Ascii},
    {"text/lucky.rip", ScreenKind::Rip},
};
constexpr char kLeftover[] = "text/.numbrella.tmp";

// The number and routine of "Runtime error NNN at ROUTINE (FILE).".
bool ParseRuntimeError(const std::string& out, int& number, std::string& routine) {
  size_t at = out.rfind("Runtime error ");
  if (at == std::string::npos) return false;
  char name[64] = {};
  if (std::sscanf(out.c_str() + at, "Runtime error %3d at %63s", &number, name) != 2) return false;
  routine = name;
  return out.compare(out.size() - 3, 3, ").\n") == 0;
}

std::string OldScreen(const Screen& s) { return std::string("old ") + s.path + "\r\n"; }

bool IsTemporary(const std::string& name) { return name == ".numbrella.tmp"; }

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  std::string At(const std::string& name) { return dir + "/" + name; }

  void LayOutOldState() {
    RemoveTree(dir);
    mkdir(dir.c_str(), 0755);
    mkdir(At("text").c_str(), 0755);
    WriteFile(At("NUR14B.CFG"), kBoardConfig);
    WriteFile(At("WIN.DAT"), kBoardWinning);
    WriteFile(At("lucky.ans"), OldScreen(kScreens[0]));
    WriteFile(At("text/real.asc"), OldScreen(kScreens[1]));
    symlink("text/real.asc", At("lucky.asc").c_str());
    WriteFile(At("text/lucky.rip"), OldScreen(kScreens[2]));
    if (geteuid() == 0) chown(At("text/lucky.rip").c_str(), 65534, 65534);  // a BBS user's file
    WriteFile(At(kLeftover), "torn");
  }

  FaultRun RunGenerator(long nth, int err) { return RunWithFaults({NUR14B_PATH}, dir, dir, nth, err); }

  // Each screen old or whole and new, never a new one after an old one; the
  // data files untouched, the link still a link, no temporary of this run.
  void ExpectOldOrNewScreens(bool allNew) {
    bool earlierOld = false;
    for (const Screen& s : kScreens) {
      std::string bytes = ReadFile(At(s.path));
      bool old = bytes == OldScreen(s);
      EXPECT_TRUE(old || IsCompleteScreen(s.kind, bytes, kBoardSettings, kBoardWinning)) << s.path;
      EXPECT_FALSE(earlierOld && !old) << s.path << " written after an earlier screen failed";
      EXPECT_FALSE(allNew && old) << s.path;
      earlierOld = earlierOld || old;
    }
    EXPECT_EQ(ReadFile(At("NUR14B.CFG")), kBoardConfig);
    EXPECT_EQ(ReadFile(At("WIN.DAT")), kBoardWinning);
    struct stat st;
    EXPECT_TRUE(lstat(At("lucky.asc").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    if (geteuid() == 0) {
      EXPECT_TRUE(stat(At("text/lucky.rip").c_str(), &st) == 0 && st.st_uid == 65534u);
    }
    for (const std::string& sub : {dir, At("text")})
      for (const std::string& name : ListDir(sub))
        EXPECT_TRUE(!IsTemporary(name) || sub + "/" + name == At(kLeftover)) << name;
  }

  // The run after a failed one finishes the job and sweeps what is left.
  void ExpectCleanRunAfter() {
    FaultRun next = RunGenerator(0, 0);
    EXPECT_EQ(next.process.status, 0) << next.process.out;
    ExpectOldOrNewScreens(true);
    for (const std::string& sub : {dir, At("text")})
      for (const std::string& name : ListDir(sub)) EXPECT_FALSE(IsTemporary(name)) << name;
  }

  std::string dir;
};

TEST_F(FaultSweep, EveryFailedCallOfAGeneratorRunIsReportedAndLosesNothing) {
  LayOutOldState();
  FaultRun clean = RunGenerator(0, 0);
  ASSERT_EQ(clean.process.status, 0) << clean.process.out << clean.process.err;
  ASSERT_GT(clean.calls, 0);
  EXPECT_EQ(clean.unflushedRenames, 0) << "a screen renamed before its contents reached the disk";
  ExpectOldOrNewScreens(true);

  int failedRuns = 0, recovered = 0;
  std::set<std::string> ops;
  for (const Injected& e : kErrors) {
    for (long nth = 1; nth <= clean.calls; ++nth) {
      SCOPED_TRACE("errno " + std::to_string(e.err) + ", call " + std::to_string(nth));
      LayOutOldState();
      FaultRun r = RunGenerator(nth, e.err);
      SCOPED_TRACE("failed op " + r.failedOp);
      ops.insert(r.failedOp);
      EXPECT_EQ(r.unflushedRenames, 0);
      if (r.process.status == 0) {
        EXPECT_TRUE(Recoverable(r.failedOp, e.err)) << "a failure went unreported";
        ExpectOldOrNewScreens(true);
        ++recovered;
      } else {
        int number = 0;
        std::string routine;
        ASSERT_TRUE(ParseRuntimeError(r.process.out, number, routine)) << r.process.out << r.process.err;
        bool reading = routine == "LoadSettings" || routine == "LoadWinningLine" || routine == "RequireFile";
        EXPECT_EQ(number, reading ? e.readNumber : e.writeNumber) << routine;
        EXPECT_EQ(r.process.status, number);
        ExpectOldOrNewScreens(false);
      }
      ExpectCleanRunAfter();
      ++failedRuns;
      if (HasFailure()) return;
    }
  }
  std::string opList;
  for (const std::string& op : ops) opList += " " + op;
  std::printf("generator: %ld file calls a run (%s), %d runs each with one call failed, %d of them recovered\n",
              clean.calls, opList.c_str() + 1, failedRuns, recovered);
}

// A scripted dialogue that saves one data file, swept the same way.
struct Dialogue {
  const char* program;
  const char* input;
  const char* file;     // the file it replaces
  const char* routine;  // the routine that reports its failures
  std::string written;  // the file's bytes after a clean run
};

TEST_F(FaultSweep, EveryFailedCallOfAScriptedDialogueIsReportedAndLosesNothing) {
  const Dialogue dialogues[] = {
      {PREP14B_PATH, "/bbs/a.ans\n/bbs/a.asc\n/bbs/a.rip\ny3N", "NUR14B.CFG", "SaveSettings",
       "/bbs/a.ans\r\n/bbs/a.asc\r\n/bbs/a.rip\r\ny\r\n3\r\nN\r\n"},
      {UPDATE_PATH, "5\nMarch\n95\n03 12 19 27 33 41\n", "WIN.DAT", "SaveWinningLine",
       "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41"},
  };
  const std::string old = "old contents\r\n";
  for (const Dialogue& d : dialogues) {
    SCOPED_TRACE(d.program);
    auto layOut = [&] {
      RemoveTree(dir);
      mkdir(dir.c_str(), 0755);
      WriteFile(At(d.file), old);
    };
    layOut();
    FaultRun clean = RunWithFaults({d.program}, dir, dir, 0, 0, d.input);
    ASSERT_EQ(clean.process.status, 0) << clean.process.out << clean.process.err;
    ASSERT_EQ(ReadFile(At(d.file)), d.written);
    ASSERT_GT(clean.calls, 0);
    EXPECT_EQ(clean.unflushedRenames, 0);
    int failedRuns = 0;
    for (const Injected& e : kErrors) {
      for (long nth = 1; nth <= clean.calls; ++nth) {
        SCOPED_TRACE("errno " + std::to_string(e.err) + ", call " + std::to_string(nth));
        layOut();
        FaultRun r = RunWithFaults({d.program}, dir, dir, nth, e.err, d.input);
        SCOPED_TRACE("failed op " + r.failedOp);
        std::string now = ReadFile(At(d.file));
        if (r.process.status == 0) {
          EXPECT_TRUE(Recoverable(r.failedOp, e.err)) << "a failure went unreported";
          EXPECT_EQ(now, d.written);
        } else {
          int number = 0;
          std::string routine;
          ASSERT_TRUE(ParseRuntimeError(r.process.out, number, routine)) << r.process.out << r.process.err;
          EXPECT_EQ(routine, d.routine);
          EXPECT_EQ(number, e.writeNumber);
          EXPECT_EQ(r.process.status, number);
          EXPECT_TRUE(now == old || now == d.written) << now;
        }
        EXPECT_EQ(ListDir(dir), std::vector<std::string>{d.file});
        ++failedRuns;
        if (HasFailure()) return;
      }
    }
    std::printf("%s: %ld file calls a run, %d runs each with one call failed\n", d.routine, clean.calls,
                failedRuns);
  }
}

}  // namespace
