// Fails each file call of a complete run in turn, for each errno, and checks
// that the run says so with the right DOS number while every file stays
// either its old whole self or its new whole self.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "fault_run.h"
#include "files.h"
#include "screen_check.h"

namespace {

const char kConfig[] = "lucky.ans\r\nlucky.asc\r\ntext/lucky.rip\r\nY\r\n1\r\nY\r\n";
const Settings kSettings{"lucky.ans", "lucky.asc", "text/lucky.rip", 'Y', 1, "Y"};
const char kWinning[] = "   Winning Numbers For Saturday 19 December 2026 Are: 04 09 15 22 31 40";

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

struct Screen {
  const char* path;
  ScreenKind kind;
  const char* routine;
};

const Screen kScreens[] = {
    {"lucky.ans", ScreenKind::Ansi, "WriteAnsiScreen"},
    {"lucky.asc", ScreenKind::Ascii, "WriteAsciiScreen"},
    {"text/lucky.rip", ScreenKind::Rip, "WriteRipScreen"},
};

// The number and routine of "Runtime error NNN at ROUTINE (FILE).".
bool ParseRuntimeError(const std::string& out, int& number, std::string& routine) {
  size_t at = out.rfind("Runtime error ");
  if (at == std::string::npos) return false;
  char name[64] = {};
  if (std::sscanf(out.c_str() + at, "Runtime error %3d at %63s", &number, name) != 2) return false;
  routine = name;
  return out.compare(out.size() - 3, 3, ").\n") == 0;
}

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }

  void LayOutOldState() {
    RemoveTree(dir);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/text").c_str(), 0755);
    WriteFile(dir + "/NUR14B.CFG", kConfig);
    WriteFile(dir + "/WIN.DAT", kWinning);
    for (const Screen& s : kScreens) WriteFile(dir + "/" + s.path, std::string("old ") + s.path + "\r\n");
  }

  RunResult RunGenerator(long nth, int err) { return RunWithFaults({NUR14B_PATH}, dir, dir, nth, err); }

  // Each screen old or whole and new, never a new one after an old one.
  void ExpectOldOrNewScreens() {
    bool earlierOld = false;
    for (const Screen& s : kScreens) {
      std::string bytes = ReadFile(dir + "/" + s.path);
      bool old = bytes == std::string("old ") + s.path + "\r\n";
      EXPECT_TRUE(old || IsCompleteScreen(s.kind, bytes, kSettings, kWinning)) << s.path;
      EXPECT_FALSE(earlierOld && !old) << s.path << " written after an earlier screen failed";
      earlierOld = earlierOld || old;
    }
    EXPECT_EQ(ReadFile(dir + "/NUR14B.CFG"), kConfig);
    EXPECT_EQ(ReadFile(dir + "/WIN.DAT"), kWinning);
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "WIN.DAT", "lucky.ans", "lucky.asc", "text"}));
    EXPECT_EQ(ListDir(dir + "/text"), std::vector<std::string>{"lucky.rip"});
  }

  std::string dir;
};

TEST_F(FaultSweep, EveryFailedCallOfAGeneratorRunIsReportedAndLosesNothing) {
  LayOutOldState();
  RunResult clean = RunGenerator(0, 0);
  ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
  ASSERT_GT(clean.calls, 0);

  int failedRuns = 0;
  for (const Injected& e : kErrors) {
    for (long nth = 1; nth <= clean.calls; ++nth) {
      SCOPED_TRACE("errno " + std::to_string(e.err) + ", call " + std::to_string(nth));
      LayOutOldState();
      RunResult r = RunGenerator(nth, e.err);
      int number = 0;
      std::string routine;
      ASSERT_TRUE(ParseRuntimeError(r.out, number, routine)) << r.out << r.err;
      bool reading = routine == "LoadSettings" || routine == "LoadWinningLine";
      EXPECT_EQ(number, reading ? e.readNumber : e.writeNumber) << routine;
      EXPECT_EQ(r.status, number);
      ExpectOldOrNewScreens();
      ++failedRuns;
      if (HasFailure()) return;
    }
  }
  std::printf("generator: %ld file calls a run, %d runs each with one call failed\n", clean.calls, failedRuns);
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
      WriteFile(dir + "/" + d.file, old);
    };
    layOut();
    RunResult clean = RunWithFaults({d.program}, dir, dir, 0, 0, d.input);
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    ASSERT_EQ(ReadFile(dir + "/" + d.file), d.written);
    ASSERT_GT(clean.calls, 0);
    int failedRuns = 0;
    for (const Injected& e : kErrors) {
      for (long nth = 1; nth <= clean.calls; ++nth) {
        SCOPED_TRACE("errno " + std::to_string(e.err) + ", call " + std::to_string(nth));
        layOut();
        RunResult r = RunWithFaults({d.program}, dir, dir, nth, e.err, d.input);
        int number = 0;
        std::string routine;
        ASSERT_TRUE(ParseRuntimeError(r.out, number, routine)) << r.out << r.err;
        EXPECT_EQ(routine, d.routine);
        EXPECT_EQ(number, e.writeNumber);
        EXPECT_EQ(r.status, number);
        std::string now = ReadFile(dir + "/" + d.file);
        EXPECT_TRUE(now == old || now == d.written) << now;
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
