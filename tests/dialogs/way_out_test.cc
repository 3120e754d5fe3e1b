// The terminal given back on every way out of a dialogue, and a dialogue
// that still works after a suspend.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "dialog_screen.h"
#include "files.h"

namespace {

class WayOut : public DialogTest {
 protected:
  // Until the pty's mode is raw (or not), within the safety bound.
  bool WaitForRaw(bool raw) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
      termios t{};
      if (MasterTermios(s, t) && ((t.c_lflag & (ICANON | ECHO)) == 0) == raw) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump(s, 10);
    }
  }
};

struct Interruption {
  const char* what;
  const char* program;
  const char* file;  // the file the program would write
  std::string keys;  // answers typed at the first question
  int row, col;      // where the cursor waits when it comes
  int sig;           // sent as a signal, or 0 for ...
  std::string key;   // ... a key the terminal turns into one
  int status;
};

TEST_F(WayOut, InterruptedDialoguesWriteNothingAndRestoreTheTerminal) {
  const Interruption cases[] = {
      {"Ctrl-C at a key question", PREP14B_PATH, "NUR14B.CFG", "a\rb\rc\ry", 19, 43, 0, "\x03", 130},
      {"Ctrl-C in a half-typed path", PREP14B_PATH, "NUR14B.CFG", "ab", 5, 42, 0, "\x03", 130},
      {"Ctrl-C at the last key", PREP14B_PATH, "NUR14B.CFG", "a\rb\rc\ry3", 21, 65, 0, "\x03", 130},
      {"SIGTERM", PREP14B_PATH, "NUR14B.CFG", "", 5, 40, SIGTERM, "", 128 + SIGTERM},
      {"SIGHUP", PREP14B_PATH, "NUR14B.CFG", "a\r", 6, 40, SIGHUP, "", 128 + SIGHUP},
      {"Ctrl-\\ in a half-typed path", PREP14B_PATH, "NUR14B.CFG", "ab", 5, 42, 0, "\x1c",
       128 + SIGQUIT},
      {"Ctrl-\\ at a key question", PREP14B_PATH, "NUR14B.CFG", "a\rb\rc\ry", 19, 43, 0, "\x1c",
       128 + SIGQUIT},
      {"Ctrl-C in a field", UPDATE_PATH, "WIN.DAT", "5\rMar", 9, 32, 0, "\x03", 130},
      {"Ctrl-\\ in a field", UPDATE_PATH, "WIN.DAT", "5\rMar", 9, 32, 0, "\x1c", 128 + SIGQUIT},
      {"SIGTERM at the last field", UPDATE_PATH, "WIN.DAT", "5\rMarch\r95\r", 13, 29, SIGTERM, "",
       128 + SIGTERM},
  };
  // Ctrl-\ ends a program by SIGQUIT, which would leave a core file here.
  rlimit core{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
  core.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &core), 0);
  for (const Interruption& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ": " + c.what);
    WriteFile(dir + "/" + c.file, "the old file");
    ASSERT_TRUE(StartDialog(s, c.program, dir));
    bool setup = c.program == std::string(PREP14B_PATH);
    At(setup ? 5 : 7, setup ? 40 : 29, c.keys);  // the first question
    At(c.row, c.col, c.key);
    if (c.sig) SignalChild(s, c.sig);
    EXPECT_EQ(WaitExit(s, kTimeoutMs), c.status);
    EXPECT_TRUE(TerminalRestored(s));
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{c.file});
    EXPECT_EQ(ReadFile(dir + "/" + c.file), "the old file");
    StopPty(s);
    RemoveTree(dir);
    dir = MakeTempDir();
  }
}

TEST_F(WayOut, AFailedWriteReportsItAndRestoresTheTerminal) {
  // A directory where the file should go cannot be replaced by it.
  ASSERT_EQ(mkdir((dir + "/NUR14B.CFG").c_str(), 0755), 0);
  WriteFile(dir + "/NUR14B.CFG/keep", "");
  ASSERT_TRUE(StartDialog(s, PREP14B_PATH, dir));
  At(5, 40, "a\rb\rc\ry0n");
  EXPECT_EQ(WaitExit(s, kTimeoutMs), 5);
  EXPECT_TRUE(WaitForText(s, "Runtime error 005 at SaveSettings (NUR14B.CFG).", 0)) << ScreenText(s);
  EXPECT_TRUE(TerminalRestored(s));
}

// Under a shell with job control, as an operator runs it.
TEST_F(WayOut, CtrlZGivesTheShellItsTerminalAndFgTheDialogueBack) {
  ASSERT_TRUE(StartPty(s,
                       {"/bin/bash", "-c",
                        "set -m; \"$0\"; echo \"stopped: $?\"; read line; fg %1 >/dev/null; "
                        "echo \"ended: $?\"",
                        PREP14B_PATH},
                       dir, {}));
  At(5, 40, "ab");
  At(5, 42, "\x1a");
  ASSERT_TRUE(WaitForText(s, "stopped: 148", kTimeoutMs)) << ScreenText(s);
  EXPECT_TRUE(TerminalRestored(s));
  ASSERT_TRUE(SendKeys(s, "\r"));  // the shell's own line, cooked and echoed
  ASSERT_TRUE(WaitForRaw(true));   // fg: the dialogue has its terminal again
  ASSERT_TRUE(SendKeys(s, "c\rb\rc\rn0n"));
  ASSERT_TRUE(WaitForText(s, "ended: 0", kTimeoutMs)) << ScreenText(s);
  EXPECT_EQ(WaitExit(s, kTimeoutMs), 0);
  EXPECT_TRUE(TerminalRestored(s));
  EXPECT_EQ(ReadFile(dir + "/NUR14B.CFG"), "abc\r\nb\r\nc\r\nn\r\n0\r\nn\r\n");
}

TEST_F(WayOut, ContinuedAfterAStopTheDialogueTakesItsTerminalAgain) {
  ASSERT_TRUE(StartDialog(s, PREP14B_PATH, dir));
  At(5, 40, "ab");
  At(5, 42, "");
  // Stopped, the terminal set back to cooked by someone else, continued.
  SignalChild(s, SIGSTOP);
  termios cooked{};
  ASSERT_TRUE(MasterTermios(s, cooked));
  cooked.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(s.masterFd, TCSANOW, &cooked), 0);
  SignalChild(s, SIGCONT);
  ASSERT_TRUE(WaitForRaw(true));
  ASSERT_TRUE(SendKeys(s, "d\x7f" "c\r"));
  At(6, 40, "b\rc\rn0n");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(RowText(s, 5), "  Path\\FileName Of Ansi Display File : abc");
  EXPECT_EQ(ReadFile(dir + "/NUR14B.CFG"), "abc\r\nb\r\nc\r\nn\r\n0\r\nn\r\n");
}

}  // namespace
