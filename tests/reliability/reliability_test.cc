// Runs of NUR14B killed at random moments, and many running at once: every
// screen is always either its old whole self or a whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <thread>

#include "files.h"
#include "process.h"
#include "screen_check.h"

namespace {

// Ends the kill loop at 300 runs or after 20 seconds, whichever comes first, so a slow machine
// does fewer runs instead of failing.
constexpr auto kCrashBudget = std::chrono::seconds(20);
constexpr int kCrashRuns = 300;
constexpr auto kConcurrentTime = std::chrono::seconds(4);
constexpr int kWriters = 8;

// Returns without waiting, so a caller can kill the run midway; callers then pass the pid to Wait,
// which gives the exit status.
pid_t SpawnGenerator(const std::string& dir) {
  ProcessOptions o;
  o.cwd = dir;
  return StartProcess({NUR14B_PATH}, o);
}

int Wait(pid_t pid) { return WaitProcess(pid); }

class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    mkdir((dir + "/text").c_str(), 0755);
    WriteFile(dir + "/NUR14B.CFG", kBoardConfig);
    WriteFile(dir + "/WIN.DAT", kBoardWinning);
    // One clean run puts whole screens in place first. Without it, a run killed before its first
    // rename would leave a screen missing, and ExpectAllWhole would fail for the wrong reason.
    ASSERT_EQ(Wait(SpawnGenerator(dir)), 0);
  }
  void TearDown() override { RemoveTree(dir); }

  // Every screen whole, the inputs untouched.
  void ExpectAllWhole() {
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Ansi, ReadFile(dir + "/lucky.ans"), kBoardSettings, kBoardWinning));
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Ascii, ReadFile(dir + "/lucky.asc"), kBoardSettings, kBoardWinning));
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Rip, ReadFile(dir + "/text/lucky.rip"), kBoardSettings, kBoardWinning));
    EXPECT_EQ(ReadFile(dir + "/NUR14B.CFG"), kBoardConfig);
    EXPECT_EQ(ReadFile(dir + "/WIN.DAT"), kBoardWinning);
  }
  int Temporaries() {
    int n = 0;
    for (const std::string& sub : {dir, dir + "/text"})
      for (const std::string& name : ListDir(sub))
        if (name == ".numbrella.tmp") ++n;
    return n;
  }
  std::string dir;
};

TEST_F(Reliability, KilledRunsLeaveEveryScreenWhole) {
  // The fixed seed repeats the same delays each time, though where a kill lands still depends on
  // scheduling.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  auto until = std::chrono::steady_clock::now() + kCrashBudget;
  int runs = 0, leftBehind = 0;
  for (; runs < kCrashRuns && std::chrono::steady_clock::now() < until; ++runs) {
    pid_t pid = SpawnGenerator(dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(pid, SIGKILL);
    // The status is ignored, since the run may have finished before the signal. Waiting first
    // matters: the process is gone before the screens are read.
    Wait(pid);
    ExpectAllWhole();
    if (HasFailure()) break;
    leftBehind += Temporaries();
  }
  // A kill between naming the temporary and renaming it may leave it; the
  // next run removes it.
  ASSERT_EQ(Wait(SpawnGenerator(dir)), 0);
  ExpectAllWhole();
  EXPECT_EQ(Temporaries(), 0);
  RecordProperty("killed_runs", runs);
  RecordProperty("temporaries_left_by_a_kill", leftBehind);
  std::printf("killed runs: %d, temporaries left by a kill and removed by the next run: %d\n", runs, leftBehind);
}

TEST_F(Reliability, ConcurrentRunsNeverShowATornScreen) {
  std::atomic<bool> stop{false};
  std::atomic<int> runs{0}, failedRuns{0}, reads{0}, tornReads{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&] {
      while (!stop) {
        // Writers only count failures; the main thread does the expecting once they are joined.
        if (Wait(SpawnGenerator(dir)) != 0) ++failedRuns;
        ++runs;
      }
    });
  std::thread reader([&] {
    while (!stop) {
      // The three files may come from different runs. That is fine, because each is judged against
      // the draw it shows itself.
      bool whole = IsCompleteScreen(ScreenKind::Ansi, ReadFile(dir + "/lucky.ans"), kBoardSettings, kBoardWinning) &&
                   IsCompleteScreen(ScreenKind::Ascii, ReadFile(dir + "/lucky.asc"), kBoardSettings, kBoardWinning) &&
                   IsCompleteScreen(ScreenKind::Rip, ReadFile(dir + "/text/lucky.rip"), kBoardSettings, kBoardWinning);
      if (!whole) ++tornReads;
      ++reads;
    }
  });
  std::this_thread::sleep_for(kConcurrentTime);
  stop = true;
  // A writer looks at stop only between runs, so joining lets its last run finish. No generator is
  // then active when temporaries are counted below.
  for (auto& t : writers) t.join();
  reader.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_EQ(tornReads, 0);
  // Without a single read, zero torn reads would prove nothing.
  EXPECT_GT(reads, 0);
  ExpectAllWhole();
  EXPECT_EQ(Temporaries(), 0);
  std::printf("concurrent runs: %d by %d writers, screen reads: %d, torn: %d\n", runs.load(), kWriters,
              reads.load(), tornReads.load());
}

}  // namespace
