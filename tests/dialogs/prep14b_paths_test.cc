// PREP14B's path questions on a terminal: the names they refuse, and paths
// kept as the bytes typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "dialog_screen.h"
#include "files.h"

namespace {

const std::string kDataFileName = "  Cannot Use The Name Of A Data File!";

class Prep14bPaths : public DialogTest {};

// Each refusal blinks on the row below and asks the same question at once.
TEST_F(Prep14bPaths, ADataFileOfTheWorkingDirectoryIsRefusedAndAskedAgain) {
  WriteFile(dir + "/NUR14B.CFG", "the old settings");
  WriteFile(dir + "/Win.Dat", "the week's line");  // as UPDATE names it
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(link((dir + "/Win.Dat").c_str(), (dir + "/sub/hard.rip").c_str()), 0);
  ASSERT_EQ(symlink("../NUR14B.CFG", (dir + "/sub/soft.rip").c_str()), 0);
  ASSERT_TRUE(StartDialog(s, PREP14B_PATH, dir));
  At(5, kAnswerColumn, "WIN.DAT\r");  // the name in another case than the file's
  At(7, kAnswerColumn, "lucky.ans\r");
  At(8, kAnswerColumn, "nur14b.cfg\r");
  At(10, kAnswerColumn, "sub\\..\\Nur14b.Cfg\r");  // DOS-style, the same directory
  At(12, kAnswerColumn, "./sub/../win.dat\r");
  At(14, kAnswerColumn, "lucky.asc\r");
  At(15, kAnswerColumn, "sub/hard.rip\r");  // the same file by its inode
  At(17, kAnswerColumn, "sub/soft.rip\r");
  At(19, kAnswerColumn, "sub/win.dat\r");  // another directory: a file of its own
  const std::pair<int, std::string> rows[] = {
      {5, kAnsiQuestion + "WIN.DAT"},
      {6, kDataFileName},
      {7, kAnsiQuestion + "lucky.ans"},
      {8, kAsciiQuestion + "nur14b.cfg"},
      {9, kDataFileName},
      {10, kAsciiQuestion + "sub\\..\\Nur14b.Cfg"},
      {11, kDataFileName},
      {12, kAsciiQuestion + "./sub/../win.dat"},
      {13, kDataFileName},
      {14, kAsciiQuestion + "lucky.asc"},
      {15, kRipQuestion + "sub/hard.rip"},
      {16, kDataFileName},
      {17, kRipQuestion + "sub/soft.rip"},
      {18, kDataFileName},
      {19, kRipQuestion + "sub/win.dat"},
  };
  At(23, 77, "");  // the pause question
  for (const auto& [row, text] : rows) EXPECT_EQ(RowText(s, row), text) << "row " << row;
  for (int row : {6, 9, 11, 13, 16, 18}) EXPECT_EQ(CheckPiece(s, {row, 3, kDataFileName.substr(2), 30}), "");
  ASSERT_TRUE(SendKeys(s, "n0n"));
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(Config(), "lucky.ans\r\nlucky.asc\r\nsub/win.dat\r\nn\r\n0\r\nn\r\n");
  EXPECT_EQ(ReadFile(dir + "/Win.Dat"), "the week's line");
}

struct TypedPaths {
  const char* what;
  std::string ansi, ascii, rip;  // the keys typed at each question
  std::vector<std::string> rows;  // rows 5 on, as the screen shows them
  std::string config;  // the three path lines of NUR14B.CFG
};

std::string Times(int n, const std::string& text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST_F(Prep14bPaths, PathsKeepTheBytesAsTyped) {
  const std::string euro = "\xE2\x82\xAC";
  const TypedPaths cases[] = {
      {"UTF-8, Backspace taking a whole character",
       "Gl\xC3\xBC\x7f\xC3\xBC" "ck/lucky.ans", euro + "uro.asc", "",
       {kAnsiQuestion + "Glück/lucky.ans", kAsciiQuestion + "€uro.asc", Trimmed(kRipQuestion)},
       "Gl\xC3\xBC" "ck/lucky.ans\r\n" + euro + "uro.asc\r\n\r\n"},
      {"DOS-style: backslashes and drive letters",
       "TEXT\\LUCKY.ANS", "C:\\BBS\\LUCKY.ASC", "c:lucky.rip",
       {kAnsiQuestion + "TEXT\\LUCKY.ANS", kAsciiQuestion + "C:\\BBS\\LUCKY.ASC",
        kRipQuestion + "c:lucky.rip"},
       "TEXT\\LUCKY.ANS\r\nC:\\BBS\\LUCKY.ASC\r\nc:lucky.rip\r\n"},
      // 85 euro signs are 255 bytes, a line of NUR14B.CFG; the rest are ignored.
      {"a path of three-byte characters stops at 255 bytes", "a", "b", Times(90, euro),
       {kAnsiQuestion + "a", kAsciiQuestion + "b", kRipQuestion + Times(41, "€"), Times(44, "€")},
       "a\r\nb\r\n" + Times(85, euro) + "\r\n"},
  };
  for (const TypedPaths& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartDialog(s, PREP14B_PATH, dir));
    At(5, kAnswerColumn, c.ansi + "\r");
    At(6, kAnswerColumn, c.ascii + "\r");
    At(7, kAnswerColumn, c.rip + "\r");
    ASSERT_TRUE(SendKeys(s, "n0n"));
    ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(RowText(s, 5 + static_cast<int>(i)), c.rows[i]) << "row " << 5 + i;
    EXPECT_EQ(Config(), c.config + "n\r\n0\r\nn\r\n");
    StopPty(s);
    s = PtySession{};
  }
}

}  // namespace
