// PREP14B on a terminal: driven by keys, read back through a terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "dialog_screen.h"
#include "files.h"

namespace {

const std::string kRule = "─────────────────────────";  // 0xC4 x 25
const std::string kSameName = "  Cannot Use The Same Name For Both Files!";
const std::string kPauseQuestion =
    "  Would You Like To Add This Line At The Bottom Of Your Ansi/Ascii Screens? ";
const std::string kBbsQuestion = Indented(29, "Type Of BBS: ");
const std::string kWinningQuestion = "  Would You Like To Add Each Week's Winning Numbers To Screens? ";

int After(const std::string& question) { return static_cast<int>(question.size()) + 1; }

class Prep14bScreen : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Start(PREP14B_PATH);
  }
};

TEST_F(Prep14bScreen, FirstTryAnswersLayTheScreenOutAndWriteTheSettings) {
  At(5, kAnswerColumn, "lucky.ans\r");
  At(6, kAnswerColumn, "lucky.asc\r");
  At(7, kAnswerColumn, "lucky.rip\r");
  At(11, After(kPauseQuestion), "y");
  At(19, After(kBbsQuestion), "3");
  At(21, 65, "N");  // the winning-numbers question, row 21, just after its text
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);

  const Piece pieces[] = {
      {1, 24, kRule, 4},
      {2, 24, "NUMBRELLA v1.4 bETA", 3},
      {3, 24, kRule, 4},
      {5, 3, "Path\\FileName Of Ansi Display File :", 15},
      {5, 40, "lucky.ans", 14},
      {6, 3, "Path\\FileName Of Ascii Display File:", 15},
      {6, 40, "lucky.asc", 14},
      {7, 3, "Path\\FileName Of Rip Display File  :", 15},
      {7, 40, "lucky.rip", 14},
      {9, 24, "Press <ENTER> To Continue", 30},
      {11, 3, "Would You Like To Add This Line At The Bottom Of Your Ansi/Ascii Screens?", 15},
      {14, 27, "[1]  Remote Access", 15},
      {14, 49, "[4]  Synchronet", 15},  // a second column, so no row moves
      {15, 27, "[2]  Spitfire", 15},
      {15, 49, "[5]  Mystic", 15},
      {16, 27, "[3]  WildCat", 15},
      {17, 27, "[0]  Not Listed", 15},
      {19, 30, "Type Of BBS:", 15},
      {21, 3, "Would You Like To Add Each Week's Winning Numbers To Screens?", 15},
      {22, 3, "(You'll Have To Run UPDATE.EXE Once A Week To Update Winning Numbers)", 9},
      {23, 34, "Done!", 31},
  };
  for (const Piece& p : pieces) EXPECT_EQ(CheckPiece(s, p), "") << ScreenText(s);
  // Whole rows: nothing else on them, and the keys were not echoed.
  const std::pair<int, std::string> rows[] = {
      {1, Indented(23, kRule)},
      {4, ""},
      {5, kAnsiQuestion + "lucky.ans"},
      {8, ""},
      {9, Indented(23, "Press <ENTER> To Continue")},
      {10, ""},
      {11, Trimmed(kPauseQuestion)},
      {12, ""},
      {13, ""},
      {14, Indented(26, "[1]  Remote Access    [4]  Synchronet")},
      {15, Indented(26, "[2]  Spitfire         [5]  Mystic")},
      {16, Indented(26, "[3]  WildCat")},
      {17, Indented(26, "[0]  Not Listed")},
      {18, ""},
      {19, Trimmed(kBbsQuestion)},
      {20, ""},
      {21, Trimmed(kWinningQuestion)},
      {23, Indented(33, "Done!")},
      {24, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(RowText(s, row), text) << "row " << row;
  EXPECT_EQ(Cursor(s).row, 24);
  EXPECT_EQ(Cursor(s).col, 1);
  EXPECT_EQ(Bells(s), 0);
  EXPECT_TRUE(TerminalRestored(s));

  EXPECT_EQ(Config(),
            "lucky.ans\r\n"  // ANSI path
            "lucky.asc\r\n"  // ASCII path
            "lucky.rip\r\n"  // RIP path
            "y\r\n"          // pause line
            "3\r\n"          // Wildcat
            "N\r\n");        // no winning numbers
}

TEST_F(Prep14bScreen, SameNamesAreRefusedAndAskedAgain) {
  At(5, kAnswerColumn, "same\r");
  At(6, kAnswerColumn, "same\r");
  // The message, then an empty line and both questions again.
  At(9, kAnswerColumn, "a.ans\r");
  At(10, kAnswerColumn, "a.asc\r");
  At(11, kAnswerColumn, "a.asc\r");  // the RIP file may not be the ASCII one
  At(13, kAnswerColumn, "a.ans\r");  // nor the ANSI one
  At(15, kAnswerColumn, "A.ANS\r");  // case makes another file
  At(19, After(kPauseQuestion), "");

  const std::pair<int, std::string> rows[] = {
      {5, kAnsiQuestion + "same"},
      {6, kAsciiQuestion + "same"},
      {7, kSameName},
      {8, ""},
      {9, kAnsiQuestion + "a.ans"},
      {10, kAsciiQuestion + "a.asc"},
      {11, kRipQuestion + "a.asc"},
      {12, kSameName},
      {13, kRipQuestion + "a.ans"},
      {14, kSameName},
      {15, kRipQuestion + "A.ANS"},
      {16, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(RowText(s, row), text) << "row " << row;
  for (int row : {7, 12, 14}) EXPECT_EQ(CheckPiece(s, {row, 3, kSameName.substr(2), 30}), "");
  ASSERT_TRUE(SendKeys(s, "n0n"));
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(Config(), "a.ans\r\na.asc\r\nA.ANS\r\nn\r\n0\r\nn\r\n");
}

TEST_F(Prep14bScreen, LineEditingKeys) {
  At(5, kAnswerColumn, "abc");
  At(5, 43, "\x7f");  // Backspace as DEL
  At(5, 42, "\b");    // and as BS
  At(5, 41, "\x1b[A\x1b[D\x1bOP\x1b[15~z");  // cursor and function keys change nothing
  At(5, 42, "\x1b");                          // a lone Esc erases the line
  At(5, kAnswerColumn, "");
  EXPECT_EQ(RowText(s, 5), Trimmed(kAnsiQuestion));
  // A path keeps the UTF-8 bytes as typed, the euro sign too.
  ASSERT_TRUE(SendKeys(s, "caf\xC3\xA9\xE2\x82\xAC.ans\r"));

  // 130 keys: 126 taken, wrapping onto the next rows; erasing follows them back.
  std::string keys;
  for (int i = 0; i < 13; ++i) keys += "0123456789";
  At(6, kAnswerColumn, keys);
  At(8, 6, std::string(6, '\x7f'));
  At(7, 80, "");
  EXPECT_EQ(RowText(s, 6), kAsciiQuestion + keys.substr(0, 41));
  EXPECT_EQ(RowText(s, 7), keys.substr(41, 79));
  EXPECT_EQ(RowText(s, 8), "");
  ASSERT_TRUE(SendKeys(s, "\x1b"));
  At(6, kAnswerColumn, "b.asc\r");
  At(7, kAnswerColumn, "\r");
  At(11, After(kPauseQuestion), "n0n");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(RowText(s, 5), kAnsiQuestion + "café€.ans");
  EXPECT_EQ(RowText(s, 6), kAsciiQuestion + "b.asc");
  EXPECT_EQ(RowText(s, 7), Trimmed(kRipQuestion));
  EXPECT_EQ(RowText(s, 8), "");
  EXPECT_EQ(Config(), "caf\xC3\xA9\xE2\x82\xAC.ans\r\nb.asc\r\n\r\nn\r\n0\r\nn\r\n");
}

// Synchronet and Mystic, from the second column: the digit goes to line 5.
TEST_F(Prep14bScreen, KeysFourAndFiveChooseTheNewPackages) {
  for (char key : {'4', '5'}) {
    SCOPED_TRACE(key);
    if (key != '4') {
      StopPty(s);
      ASSERT_TRUE(StartDialog(s, PREP14B_PATH, dir));
    }
    At(5, kAnswerColumn, "a.ans\r");
    At(6, kAnswerColumn, "a.asc\r");
    At(7, kAnswerColumn, "a.rip\r");
    At(11, After(kPauseQuestion), "n");
    At(19, After(kBbsQuestion), std::string(1, key));
    At(21, 65, "Y");
    ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
    EXPECT_EQ(Bells(s), 0);
    EXPECT_EQ(Config(), std::string("a.ans\r\na.asc\r\na.rip\r\nn\r\n") + key + "\r\nY\r\n");
  }
}

TEST_F(Prep14bScreen, WrongKeysSoundTheToneAndAreForgotten) {
  At(5, kAnswerColumn, "a\rb\rc\r");  // typed ahead: never echoed twice
  At(11, After(kPauseQuestion), "x\x1b[BY");
  At(19, After(kBbsQuestion), "6\r0");
  EXPECT_EQ(Bells(s), 2);
  At(21, 65, "\x1bOPy");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(Bells(s), 5);
  EXPECT_EQ(RowText(s, 11), Trimmed(kPauseQuestion));
  EXPECT_EQ(RowText(s, 19), Trimmed(kBbsQuestion));
  EXPECT_EQ(RowText(s, 21), Trimmed(kWinningQuestion));
  EXPECT_EQ(Config(), "a\r\nb\r\nc\r\nY\r\n0\r\ny\r\n");
}

}  // namespace
