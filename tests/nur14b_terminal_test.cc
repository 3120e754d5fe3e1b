// NUR14B on a real terminal: colours of the report, the bell, and the
// terminal left uncoloured.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files.h"
#include "pty_session.h"

namespace {

class Nur14bTerminal : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override {
    StopPty(pty);
    RemoveTree(dir);
  }
  int RunOnTerminal(const std::vector<std::string>& env = {}) {
    EXPECT_TRUE(StartPty(pty, {NUR14B_PATH}, dir, env));
    return WaitExit(pty, 20000);
  }
  // The row holding text, or 0.
  int RowOf(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (RowText(pty, row).find(text) != std::string::npos) return row;
    return 0;
  }
  PtySession pty;
  std::string dir;
};

TEST_F(Nur14bTerminal, ReportsInThePaletteColours) {
  WriteFile(dir + "/NUR14B.CFG", "a.ans\r\na.asc\r\na.rip\r\nN\r\n3\r\nY\r\n");
  WriteFile(dir + "/WIN.DAT", "line");
  ASSERT_EQ(RunOnTerminal(), 0) << ScreenText(pty);
  // The terminal reports ANSI colour numbers: PC cyan 3 is SGR 36 (6),
  // yellow 14 is 93 (11), white 15 is 97 (15), light red 12 is 91 (9) and
  // light blue 9 is 94 (12).
  struct Expect {
    const char* text;
    int fg;
  } lines[] = {
      {"Numbrella V1.4", 6},
      {"A lucky-numbers bulletin", 6},
      {"Selecting Next Caller's Lucky Numbers", 11},
      {"Play 3:  ", 15},
      {"Lotto:   ", 15},
      {"Writing Ansi Screen To:  a.ans", 9},
      {"Adding Winning Numbers To Rip Screen", 15},
      {"Type Of BBS > Wildcat", 12},
  };
  for (const Expect& e : lines) {
    SCOPED_TRACE(e.text);
    int row = RowOf(e.text);
    ASSERT_GT(row, 0) << ScreenText(pty);
    EXPECT_EQ(Cell(pty, row, 1).fg, e.fg);
    EXPECT_FALSE(Cell(pty, row, 1).blink);
  }
}

// A path is a file name: the report shows its bytes, which the terminal
// reads as UTF-8, rather than taking them for CP437 text.
TEST_F(Nur14bTerminal, ReportsPathsAsTheirBytes) {
  ASSERT_EQ(mkdir((dir + "/Gl\xC3\xBC" "ck").c_str(), 0755), 0);
  WriteFile(dir + "/NUR14B.CFG",
            "Gl\xC3\xBC" "ck/lucky.ans\r\n"
            "\xE2\x82\xAC" "uro.asc\r\n"
            "Kein Gl\xC3\xBC" "ck/lucky.rip\r\n"  // no such directory
            "N\r\n3\r\nN\r\n");
  ASSERT_EQ(RunOnTerminal(), 3) << ScreenText(pty);
  EXPECT_GT(RowOf("Writing Ansi Screen To:  Glück/lucky.ans"), 0) << ScreenText(pty);
  EXPECT_GT(RowOf("Writing Ascii Screen To: €uro.asc"), 0) << ScreenText(pty);
  EXPECT_GT(RowOf("(Kein Glück/lucky.rip)."), 0) << ScreenText(pty);
  EXPECT_TRUE(Exists(dir + "/Gl\xC3\xBC" "ck/lucky.ans"));
  EXPECT_TRUE(Exists(dir + "/\xE2\x82\xAC" "uro.asc"));
}

TEST_F(Nur14bTerminal, LeavesTheTerminalUncoloured) {
  // A program run after NUR14B on the same terminal: its text must come out
  // in the default colour.
  WriteFile(dir + "/NUR14B.CFG", "a.ans\r\na.asc\r\na.rip\r\nN\r\n1\r\nN\r\n");
  ASSERT_TRUE(StartPty(pty, {"/bin/sh", "-c", std::string(NUR14B_PATH) + "; echo after"}, dir, {}));
  ASSERT_EQ(WaitExit(pty, 20000), 0);
  int row = RowOf("after");
  ASSERT_GT(row, 0) << ScreenText(pty);
  EXPECT_EQ(Cell(pty, row, 1).fg, -1);
  EXPECT_FALSE(Cell(pty, row, 1).blink);
}

TEST_F(Nur14bTerminal, MissingConfigRingsTheBellInYellow) {
  ASSERT_EQ(RunOnTerminal(), 1);
  EXPECT_EQ(Bells(pty), 1);
  int row = RowOf("Error... NUR14B.CFG Not Found. Run PREP14B.EXE");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Cell(pty, row, 1).fg, 11);
}

TEST_F(Nur14bTerminal, PlainWhereColourIsNotWanted) {
  for (const char* env : {"NO_COLOR=1", "TERM=dumb"}) {
    SCOPED_TRACE(env);
    StopPty(pty);
    pty = PtySession{};
    ASSERT_EQ(RunOnTerminal({env}), 1);
    EXPECT_EQ(Bells(pty), 0);
    int row = RowOf("Error... NUR14B.CFG Not Found.");
    ASSERT_GT(row, 0);
    EXPECT_EQ(Cell(pty, row, 1).fg, -1);
  }
}

}  // namespace
