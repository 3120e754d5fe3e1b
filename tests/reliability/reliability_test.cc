// Runs of NUR14B killed at random moments, and many running at once: every
// screen is always either its old whole self or a whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <thread>

#include "files.h"
#include "screen_check.h"

extern char** environ;

namespace {

const char kConfig[] = "lucky.ans\r\nlucky.asc\r\ntext/lucky.rip\r\nY\r\n1\r\nY\r\n";
const Settings kSettings{"lucky.ans", "lucky.asc", "text/lucky.rip", 'Y', 1, "Y"};
const char kWinning[] = "   Winning Numbers For Saturday 19 December 2026 Are: 04 09 15 22 31 40";

constexpr auto kCrashBudget = std::chrono::seconds(20);
constexpr int kCrashRuns = 300;
constexpr auto kConcurrentTime = std::chrono::seconds(4);
constexpr int kWriters = 8;

// posix_spawn, not fork: the concurrency test spawns from several threads.
pid_t SpawnGenerator(const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(NUR14B_PATH), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, NUR14B_PATH, &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    mkdir((dir + "/text").c_str(), 0755);
    WriteFile(dir + "/NUR14B.CFG", kConfig);
    WriteFile(dir + "/WIN.DAT", kWinning);
    ASSERT_EQ(Wait(SpawnGenerator(dir)), 0);
  }
  void TearDown() override { RemoveTree(dir); }

  // Every screen whole, the inputs untouched.
  void ExpectAllWhole() {
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Ansi, ReadFile(dir + "/lucky.ans"), kSettings, kWinning));
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Ascii, ReadFile(dir + "/lucky.asc"), kSettings, kWinning));
    EXPECT_TRUE(IsCompleteScreen(ScreenKind::Rip, ReadFile(dir + "/text/lucky.rip"), kSettings, kWinning));
    EXPECT_EQ(ReadFile(dir + "/NUR14B.CFG"), kConfig);
    EXPECT_EQ(ReadFile(dir + "/WIN.DAT"), kWinning);
  }
  int Temporaries() {
    int n = 0;
    for (const std::string& sub : {dir, dir + "/text"})
      for (const std::string& name : ListDir(sub))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) ++n;
    return n;
  }
  std::string dir;
};

TEST_F(Reliability, KilledRunsLeaveEveryScreenWhole) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  auto until = std::chrono::steady_clock::now() + kCrashBudget;
  int runs = 0, leftBehind = 0;
  for (; runs < kCrashRuns && std::chrono::steady_clock::now() < until; ++runs) {
    pid_t pid = SpawnGenerator(dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(pid, SIGKILL);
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
        if (Wait(SpawnGenerator(dir)) != 0) ++failedRuns;
        ++runs;
      }
    });
  std::thread reader([&] {
    while (!stop) {
      bool whole = IsCompleteScreen(ScreenKind::Ansi, ReadFile(dir + "/lucky.ans"), kSettings, kWinning) &&
                   IsCompleteScreen(ScreenKind::Ascii, ReadFile(dir + "/lucky.asc"), kSettings, kWinning) &&
                   IsCompleteScreen(ScreenKind::Rip, ReadFile(dir + "/text/lucky.rip"), kSettings, kWinning);
      if (!whole) ++tornReads;
      ++reads;
    }
  });
  std::this_thread::sleep_for(kConcurrentTime);
  stop = true;
  for (auto& t : writers) t.join();
  reader.join();
  EXPECT_EQ(failedRuns, 0);
  EXPECT_EQ(tornReads, 0);
  EXPECT_GT(reads, 0);
  ExpectAllWhole();
  EXPECT_EQ(Temporaries(), 0);
  std::printf("concurrent runs: %d by %d writers, screen reads: %d, torn: %d\n", runs.load(), kWriters,
              reads.load(), tornReads.load());
}

}  // namespace
