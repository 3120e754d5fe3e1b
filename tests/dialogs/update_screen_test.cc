// UPDATE on a terminal: driven by keys, read back through a terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "dialog_screen.h"
#include "files.h"

namespace {

const std::string kRule = "─────────────────────────";  // 0xC4 x 25

class UpdateScreen : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Start(UPDATE_PATH);
  }
  void Field(int row, const std::string& placeholder, const std::string& keys) {
    At(row, 29, "");
    EXPECT_EQ(CheckPiece(s, {row, 29, placeholder, 1}), "") << ScreenText(s);
    ASSERT_TRUE(SendKeys(s, keys));
  }
};

TEST_F(UpdateScreen, AnswersAreTypedOverTheShadesFromColumn29) {
  // Each field waits on the first shade of its blue placeholder.
  Field(7, "▒▒", "05th\r");  // longer than its placeholder: taken in full
  Field(9, "▒▒▒▒▒▒▒▒▒", "Marhc\x7f\x7f" "ch\r");
  Field(11, "▒▒▒▒", "95\r");
  Field(13, "▒▒ ▒▒ ▒▒ ▒▒ ▒▒ ▒▒", "03 12 19 27 33 41\r");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);

  const Piece pieces[] = {
      {1, 24, kRule, 4},
      {2, 24, "NUMBRELLA v1.4 bETA", 3},
      {3, 24, kRule, 4},
      {5, 26, "Weekly Numbers Updater", 9},
      {7, 24, "Day:", 15},
      {7, 29, "05th", 14},
      {9, 22, "Month:", 15},
      {9, 29, "March", 14},
      {9, 34, "▒▒▒▒", 1},  // the shades past the answer stay
      {11, 23, "Year:", 15},
      {11, 29, "95", 14},
      {11, 31, "▒▒", 1},
      {13, 6, "Enter Winning Numbers:", 15},
      {13, 29, "03 12 19 27 33 41", 14},
      {15, 35, "Done!", 31},
  };
  for (const Piece& p : pieces) EXPECT_EQ(CheckPiece(s, p), "") << ScreenText(s);
  const std::pair<int, std::string> rows[] = {
      {4, ""},
      {6, ""},
      {7, Indented(23, "Day: 05th")},
      {8, ""},
      {9, Indented(21, "Month: March▒▒▒▒")},
      {10, ""},
      {11, Indented(22, "Year: 95▒▒")},
      {12, ""},
      {13, Indented(5, "Enter Winning Numbers: 03 12 19 27 33 41")},
      {14, ""},
      {15, Indented(34, "Done!")},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(RowText(s, row), text) << "row " << row;
  EXPECT_EQ(Cursor(s).row, 24);
  EXPECT_EQ(Cursor(s).col, 1);
  EXPECT_TRUE(TerminalRestored(s));
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"Win.Dat"});
  EXPECT_EQ(ReadFile(dir + "/Win.Dat"),
            "   Winning Numbers For Saturday "  // the fixed head
            "05th March 95"                     // the date as typed
            " Are: "
            "03 12 19 27 33 41");  // the numbers, no line end
}

// The answers end up on the screens, which are CP437: UTF-8 keys are taken
// in CP437, and a character CP437 lacks is ignored.
TEST_F(UpdateScreen, AnswersAreTakenInCp437) {
  Field(7, "▒▒", "1\r");
  Field(9, "▒▒▒▒▒▒▒▒▒", "M\xC3\xA4rz\xE2\x82\xAC\r");
  Field(11, "▒▒▒▒", "2026\r");
  Field(13, "▒▒ ▒▒ ▒▒ ▒▒ ▒▒ ▒▒", "1\xC2\xBD\r");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(RowText(s, 9), Indented(21, "Month: März▒▒▒▒▒"));
  EXPECT_EQ(RowText(s, 13), Indented(5, "Enter Winning Numbers: 1½ ▒▒ ▒▒ ▒▒ ▒▒ ▒▒"));
  EXPECT_EQ(ReadFile(dir + "/Win.Dat"), "   Winning Numbers For Saturday 1 M\x84rz 2026 Are: 1\xAB");
}

}  // namespace
