/*
 * Tests the pseudo-terminal harness by running small shell scripts in it and comparing the
 * emulated screen, cursor, bells, exit status and terminal modes with known results. A test starts
 * a session, waits for text or for the exit, and then inspects the screen, which stays readable
 * until StopPty. StartPty refuses a session that is still open, so a test that runs several
 * programs calls StopPty between them. Time limits are checked from both sides: waits must not end
 * early, and must not outlast the program without need.
 */
#include "pty_session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kTimeout = 5000;  // for things that should happen; only a failure waits this long

std::vector<std::string> Sh(const std::string& script) { return {"/bin/sh", "-c", script}; }

// Emits payload byte for byte (printf '%s' does no escape processing), then runs rest.
std::vector<std::string> Print(const std::string& payload, const std::string& rest = "") {
  // The word after the script becomes $0 and the payload $1, so the shell doesn't interpret quotes
  // or escapes in the payload.
  return {"/bin/sh", "-c", "printf '%s' \"$1\"; " + rest, "sh", payload};
}

int ElapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - since).count());
}

class PtySessionTest : public ::testing::Test {
 protected:
  // Also runs after a failed ASSERT, so no child outlives its test. On a session that was not
  // started or is already stopped it does nothing.
  void TearDown() override { StopPty(s); }
  PtySession s;
};

// sgr holds the parameters between ESC [ and m. fg is the palette index: 30 to 37 give 0 to 7 and
// 90 to 97 give 8 to 15, so 94 reads back as 12; -1 is the default colour.
struct AttrCase {
  const char* what;
  const char* sgr;
  int row, col;
  const char* text;
  int fg;
  bool blink;
};

TEST_F(PtySessionTest, ColoursAndAttributesLandOnTheAddressedCells) {
  const AttrCase cases[] = {
      {"blinking yellow", "5;33", 5, 10, "Zz", 3, true},
      {"bright fg", "94;41", 2, 1, "Q", 12, false},
      {"bold keeps the base index", "1;31", 3, 79, "B", 1, false},
      {"black", "30;107", 4, 40, "W", 0, false},
      {"reset to defaults", "35;45;5;0", 25, 80, "D", -1, false},
      {"individual resets", "31;44;5;39;49;25", 9, 2, "R", -1, false},
  };
  // Each case resets the attributes before it moves and sets its own, so nothing carries over from
  // the case before. Writing to cell 25,80 doesn't scroll the screen, since the wrap waits for one
  // more character.
  std::string payload;
  for (const AttrCase& c : cases)
    payload += "\033[0m\033[" + std::to_string(c.row) + ";" + std::to_string(c.col) + "H\033[" + c.sgr +
               "m" + c.text;
  ASSERT_TRUE(StartPty(s, Print(payload), "", {}));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);

  for (const AttrCase& c : cases) {
    SCOPED_TRACE(c.what);
    // RowText trims blanks at the end of the row, not at its start, so the text must have exactly
    // col - 1 spaces before it.
    EXPECT_EQ(RowText(s, c.row), std::string(c.col - 1, ' ') + c.text);
    for (int i = 0; c.text[i]; ++i) {
      CellInfo cell = Cell(s, c.row, c.col + i);
      EXPECT_EQ(cell.text, std::string(1, c.text[i]));
      EXPECT_EQ(cell.fg, c.fg);
      EXPECT_EQ(cell.blink, c.blink);
    }
  }
  // No case writes to row 1, so this cell shows what an untouched one reads as.
  CellInfo blank = Cell(s, 1, 1);
  EXPECT_EQ(blank.text, " ");
  EXPECT_EQ(blank.fg, -1);
  EXPECT_FALSE(blank.blink);
  EXPECT_EQ(Cell(s, 0, 1).text, " ") << "out of range reads as blank";
}

TEST_F(PtySessionTest, CursorIsOneBased) {
  struct Case { const char* moves; int row, col; };
  // The second case moves away before going home, because a new screen already has its cursor at
  // 1,1. In the last one, three characters from column 5 leave the cursor in column 8.
  for (const Case& c : {Case{"\033[12;34H", 12, 34}, Case{"\033[5;5H\033[H", 1, 1},
                        Case{"\033[25;80H", 25, 80}, Case{"\033[3;5Habc", 3, 8}}) {
    // Skips the escape byte, so the trace prints as plain text.
    SCOPED_TRACE(c.moves + 1);
    // The read keeps the program alive while the cursor is checked; the Enter sent below lets it
    // finish.
    ASSERT_TRUE(StartPty(s, Print(c.moves, "read x"), "", {}));
    EXPECT_TRUE(WaitForCursor(s, c.row, c.col, kTimeout)) << Cursor(s).row << "," << Cursor(s).col;
    SendKeys(s, "\r");
    EXPECT_EQ(WaitExit(s, kTimeout), 0);
    StopPty(s);
  }
}

TEST_F(PtySessionTest, BellsAreCountedNotDrawn) {
  ASSERT_TRUE(StartPty(s, Print("x\ay\a\a"), "", {}));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(Bells(s), 3);
  EXPECT_EQ(RowText(s, 1), "xy");
}

TEST_F(PtySessionTest, KeysReachTheProgramThroughTheCookedLineDiscipline) {
  ASSERT_TRUE(StartPty(s, Sh("read x; echo got:$x"), "", {}));
  ASSERT_TRUE(SendKeys(s, "hello\r"));  // Enter sends CR; ICRNL makes it the newline read wants
  ASSERT_TRUE(WaitForRowText(s, 2, "got:hello", kTimeout)) << ScreenText(s);
  EXPECT_EQ(RowText(s, 1), "hello") << "echoed by the pty";
  EXPECT_EQ(WaitExit(s, kTimeout), 0);
  // The echoed input takes row 1 and the answer row 2, so the final newline leaves the cursor on
  // row 3.
  EXPECT_EQ(Cursor(s).row, 3);
  EXPECT_EQ(Cursor(s).col, 1) << "ONLCR turned the program's \\n into CR LF";
}

TEST_F(PtySessionTest, ChildSeesSizeEnvironmentAndDirectory) {
  setenv("COLUMNS", "132", 1);  // as an outer terminal might leave it; must not leak through
  bool started = StartPty(s, Sh("stty size; echo \"$TERM|$LANG|${LC_ALL-unset}|$FOO|${COLUMNS-unset}\"; pwd"),
                          "/tmp", {"FOO=bar", "LANG=en_US.UTF-8", "LC_ALL"}, 12, 60);
  // Comes before the assertion, so a failed start doesn't leave the variable set for later tests.
  unsetenv("COLUMNS");
  ASSERT_TRUE(started);
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(RowText(s, 1), "12 60");
  // LANG shows that an extra entry replaces the harness default, and LC_ALL that a bare name
  // removes it. The ${NAME-unset} form prints "unset" for a missing variable but not for an empty
  // one.
  EXPECT_EQ(RowText(s, 2), "xterm-256color|en_US.UTF-8|unset|bar|unset");
  EXPECT_EQ(RowText(s, 3), "/tmp");
  EXPECT_EQ(Cursor(s).row, 4);
}

TEST_F(PtySessionTest, ChildDefaultsToUtf8Locale) {
  ASSERT_TRUE(StartPty(s, Sh("echo \"$TERM $LANG $LC_ALL\""), "", {}));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(RowText(s, 1), "xterm-256color C.UTF-8 C.UTF-8");
}

struct ExitCase {
  const char* what;
  std::vector<std::string> argv;
  const char* keys;
  int signal;
  int expected;
};

TEST_F(PtySessionTest, ExitStatusAndSignals) {
  // The scripts that wait for a signal exec sleep in place of the shell, so the status comes from
  // the signalled process itself. Byte 003 is turned into SIGINT by the terminal, which gives 128
  // + 2 = 130.
  const ExitCase cases[] = {
      {"exit code", Sh("echo ready; exit 3"), "", 0, 3},
      {"Ctrl-C from the keyboard", Sh("echo ready; exec sleep 30"), "\003", 0, 128 + SIGINT},
      {"SignalChild", Sh("echo ready; exec sleep 30"), "", SIGTERM, 128 + SIGTERM},
      {"killed itself", Sh("echo ready; kill -KILL $$"), "", 0, 128 + SIGKILL},
      {"exec failure", {"/nonexistent/program"}, "", 0, 127},
  };
  // A background job inherits SIGINT ignored; the child must still get the default.
  auto oldSigint = signal(SIGINT, SIG_IGN);
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartPty(s, c.argv, "", {}));
    // A program that could not be started prints no "ready". For the others the wait ensures that
    // the script is running before a key or signal reaches it.
    if (c.expected != 127) {
      EXPECT_TRUE(WaitForText(s, "ready", kTimeout));
    }
    SendKeys(s, c.keys);
    if (c.signal) SignalChild(s, c.signal);
    EXPECT_EQ(WaitExit(s, kTimeout), c.expected) << ScreenText(s);
    // A timeout of 0 is enough, because the stored status is returned without waiting.
    EXPECT_EQ(WaitExit(s, 0), c.expected) << "a second call repeats the result";
    StopPty(s);
  }
  signal(SIGINT, oldSigint);
}

TEST_F(PtySessionTest, WaitsGiveUpOnTime) {
  ASSERT_TRUE(StartPty(s, Sh("echo ready; exec sleep 30"), "", {}));
  ASSERT_TRUE(WaitForText(s, "ready", kTimeout));

  auto t = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForText(s, "never", 200));
  EXPECT_FALSE(WaitForCursor(s, 20, 20, 100));
  EXPECT_FALSE(WaitForRowText(s, 1, "never", 100));
  // The three waits of 200, 100 and 100 ms must all run their full time.
  EXPECT_GE(ElapsedMs(t), 400);
  EXPECT_LT(ElapsedMs(t), 2000);

  pid_t pid = s.pid;
  t = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitExit(s, 200), -1);
  // Allows the 200 ms wait plus the up to 2000 ms that the harness gives a killed child to be
  // reaped.
  EXPECT_LT(ElapsedMs(t), 2500);
  // Signal 0 just asks whether the process exists. An unreaped zombie would still count, so the
  // failure proves that the child was collected as well as killed.
  EXPECT_EQ(kill(pid, 0), -1) << "timed-out child is killed and reaped";

  StopPty(s);
  StopPty(s);
  EXPECT_EQ(s.masterFd, -1);

  // Once the program is gone the screen is final: no need to sit out the timeout.
  ASSERT_TRUE(StartPty(s, Sh("echo done"), "", {}));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  t = std::chrono::steady_clock::now();
  // WaitExit has already read to the end of the output, and a wait gives up at once when no more
  // can come.
  EXPECT_FALSE(WaitForText(s, "never", kTimeout));
  EXPECT_LT(ElapsedMs(t), 1000);
}

// A killed process can stay in the table as a zombie until its new parent collects it, so state Z
// counts as gone. The scan skips the process id and the name in parentheses to reach the state
// letter.
bool GoneOrZombie(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return true;
  char state = '?';
  int fields = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  std::fclose(f);
  return fields == 1 && state == 'Z';
}

TEST_F(PtySessionTest, WaitExitKeepsLateOutputAndDoesNotWaitForStragglers) {
  ASSERT_TRUE(StartPty(s, Print("last words"), "", {}));
  usleep(300 * 1000);  // nobody reads: everything sits in the pty when the child is reaped
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(RowText(s, 1), "last words");
  StopPty(s);

  // A background process that ignores SIGHUP keeps the pty open after the program exits.
  ASSERT_TRUE(StartPty(s, Sh("trap '' HUP; sleep 30 & echo $!"), "", {}));
  auto t = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_LT(ElapsedMs(t), 1500);
  // The script printed the background job's process id as its only output.
  pid_t straggler = std::atoi(RowText(s, 1).c_str());
  ASSERT_GT(straggler, 0) << ScreenText(s);
  // It must still be alive here, or its end below would not show that StopPty caused it.
  EXPECT_FALSE(GoneOrZombie(straggler));
  StopPty(s);
  // SIGKILL takes effect asynchronously, so this polls for up to 200 x 10 ms, or two seconds.
  for (int i = 0; i < 200 && !GoneOrZombie(straggler); ++i) usleep(10 * 1000);
  EXPECT_TRUE(GoneOrZombie(straggler)) << "StopPty kills the whole process group";
}

TEST_F(PtySessionTest, TermiosLeftBehindIsVisibleAfterExit) {
  struct Case { const char* script; bool cooked; };
  for (const Case& c : {Case{"true", true}, Case{"stty raw -echo; stty sane", true},
                        Case{"stty raw -echo", false}}) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(StartPty(s, Sh(c.script), "", {}));
    ASSERT_EQ(WaitExit(s, kTimeout), 0);
    termios t{};
    ASSERT_TRUE(MasterTermios(s, t));
    // Comparing with the full mask requires every flag to be set; one cleared flag is enough to
    // count as not cooked.
    EXPECT_EQ((t.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG), c.cooked);
    EXPECT_EQ((t.c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR), c.cooked);
    StopPty(s);
  }
}

TEST_F(PtySessionTest, Utf8GlyphsReadBack) {
  ASSERT_TRUE(StartPty(s, Print("\033[3;5H─▒"), "", {}));
  ASSERT_TRUE(WaitForText(s, "─▒", kTimeout));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(Cell(s, 3, 5).text, "─");
  EXPECT_EQ(Cell(s, 3, 6).text, "▒");
  EXPECT_EQ(RowText(s, 3), "    ─▒");
}

TEST_F(PtySessionTest, FloodsInBothDirectionsFinish) {
  ASSERT_TRUE(StartPty(s, Sh("seq 1 20000"), "", {}));
  ASSERT_EQ(WaitExit(s, kTimeout), 0);
  // The newline after the last number moves the cursor to row 25, so the number itself stands on
  // row 24.
  EXPECT_EQ(RowText(s, 24), "20000") << "all output drained after exit";
  StopPty(s);

  // A reader that writes back everything: unless SendKeys keeps draining,
  // both pty queues fill and the two sides block on each other.
  ASSERT_TRUE(StartPty(s, Sh("stty -echo; echo ready; exec cat"), "", {}));
  ASSERT_TRUE(WaitForText(s, "ready", kTimeout));
  std::string lines;
  // About 209,000 bytes in total, far more than a pty queues. The longest line has 69 visible
  // characters, so none wraps at column 80 and each takes one row.
  for (int i = 0; i < 3000; ++i) lines += "line-" + std::to_string(i) + std::string(60, '.') + "\r";
  // Byte 004 at the start of a line is end of file in cooked mode, so cat finishes with status 0.
  EXPECT_TRUE(SendKeys(s, lines + "\004"));
  EXPECT_EQ(WaitExit(s, kTimeout), 0);
  EXPECT_EQ(RowText(s, 23), "line-2998" + std::string(60, '.'));
  EXPECT_EQ(RowText(s, 24), "line-2999" + std::string(60, '.'));
}

}  // namespace
