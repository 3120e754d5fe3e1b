// The operator's week in one directory: PREP14B once, UPDATE after the draw,
// then NUR14B for the next caller, all on a terminal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog_screen.h"
#include "files.h"

namespace {

// Each program runs in turn in the fixture's one session s and one directory dir, so files written
// by one program are there for the next.
class Week : public DialogTest {
 protected:
  // Runs program, typing each answer once the cursor waits where it is due.
  void Dialogue(const std::string& program, const std::vector<std::pair<CursorPos, std::string>>& answers) {
    ASSERT_TRUE(StartDialog(s, program, dir));
    for (const auto& [at, keys] : answers) ASSERT_TRUE(TypeAt(s, at.row, at.col, keys)) << program;
    ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << program << "\n" << ScreenText(s);
    // Closed only after the exit status and screen have been read, which leaves s free for the
    // next program.
    StopPty(s);
  }
};

TEST_F(Week, SetupThenUpdateThenTheGeneratorCarriesWhatWasTyped) {
  // Answers ending in \r are lines closed with Enter; "Y" and "3" are single keys sent without it.
  Dialogue(PREP14B_PATH, {{{5, 40}, "lucky.ans\r"},
                          {{6, 40}, "lucky.asc\r"},
                          {{7, 40}, "lucky.rip\r"},
                          {{11, 77}, "Y"},
                          {{19, 43}, "3"},
                          {{21, 65}, "Y"}});
  Dialogue(UPDATE_PATH, {{{7, 29}, "26\r"},
                         {{9, 29}, "December\r"},
                         {{11, 29}, "2026\r"},
                         {{13, 29}, "03 12 19 27 33 41\r"}});
  // NUR14B is given no answers, and Dialogue would close the session before the report could be
  // read from the screen.
  ASSERT_TRUE(StartDialog(s, NUR14B_PATH, dir));
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  const std::string report = ScreenText(s);
  for (const char* line : {"Writing Ansi Screen To:  lucky.ans", "Adding Winning Numbers To Ansi Screen",
                           "Writing Ascii Screen To: lucky.asc", "Writing Rip Screen To:  lucky.rip",
                           "Type Of BBS > Wildcat"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

  // Day, month, year and numbers are as typed into UPDATE; "Saturday" was not typed, so the
  // programs must supply it.
  const std::string winning = "   Winning Numbers For Saturday 26 December 2026 Are: 03 12 19 27 33 41";
  for (const char* name : {"lucky.ans", "lucky.asc", "lucky.rip"}) {
    std::string screen = ReadFile(dir + "/" + name);
    EXPECT_NE(screen.find(winning), std::string::npos) << name;
  }
  for (const char* name : {"lucky.ans", "lucky.asc"}) {
    std::string screen = ReadFile(dir + "/" + name);
    EXPECT_NE(screen.find("Press <ENTER> To Continue"), std::string::npos) << name;
    // "@PAUSE" and CR LF make 6 + 2 = 8 bytes, so the pause has to be the very end of the file.
    EXPECT_EQ(screen.substr(screen.size() - 8), "@PAUSE\r\n") << name;  // Wildcat's pause
  }
  // The whole listing is compared, so a leftover temporary file fails too.
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "Win.Dat", "lucky.ans", "lucky.asc",
                                                    "lucky.rip"}));
}

}  // namespace
