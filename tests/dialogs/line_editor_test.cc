// The line editor on a terminal: an answer wrapping at the last column and
// erased back over it, and keys whose bytes arrive apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <poll.h>

#include "dialog_screen.h"
#include "files.h"

namespace {

std::string Digits(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>('0' + i % 10);
  return out;
}

// Keys, then where the cursor waits and what rows 5 to 7 hold.
struct EditStep {
  const char* what;
  std::string keys;
  int row, col;
  std::string rows[3];
};

class LineEditor : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Start(PREP14B_PATH);
  }
  // Until the cursor and rows 5 to 7 are as the step says, within the bound.
  bool Shows(const EditStep& step) {
    auto shown = [&] {
      CursorPos at = Cursor(s);
      for (int i = 0; i < 3; ++i)
        if (RowText(s, 5 + i) != step.rows[i]) return false;
      return at.row == step.row && at.col == step.col;
    };
    for (int waited = 0; !shown(); waited += 10) {
      if (waited > kTimeoutMs) return false;
      Pump(s, 10);
    }
    return true;
  }
};

// The answer starts at column 40, so its 41st character takes the last
// column: the terminal then holds the cursor there until the next character
// goes to the next row. Each erase has to know which row the cursor is on.
TEST_F(LineEditor, ErasesFollowTheAnswerAcrossTheLastColumn) {
  const std::string d = Digits(130);
  const EditStep steps[] = {
      {"41 characters: the last column, the wrap pending", d.substr(0, 41), 5, 80,
       {kAnsiQuestion + d.substr(0, 41), "", ""}},
      {"Backspace erases it, on the same row", "\x7f", 5, 80, {kAnsiQuestion + d.substr(0, 40), "", ""}},
      {"typed again, the wrap pending again", "x", 5, 80, {kAnsiQuestion + d.substr(0, 40) + "x", "", ""}},
      {"the next character opens the next row", "y", 6, 2, {kAnsiQuestion + d.substr(0, 40) + "x", "y", ""}},
      {"Backspace at the start of that row", "\x7f", 6, 1, {kAnsiQuestion + d.substr(0, 40) + "x", "", ""}},
      {"and once more, back on the row above", "\x7f", 5, 80, {kAnsiQuestion + d.substr(0, 40), "", ""}},
      {"a second row filled to its last column", "x" + d.substr(0, 80), 6, 80,
       {kAnsiQuestion + d.substr(0, 40) + "x", d.substr(0, 80), ""}},
      {"Backspace there", "\x7f", 6, 80, {kAnsiQuestion + d.substr(0, 40) + "x", d.substr(0, 79), ""}},
      {"Esc from the second row erases both", "\x1b", 5, 40, {kAnsiQuestion.substr(0, 38), "", ""}},
      {"filled to the last column again", d.substr(0, 41), 5, 80, {kAnsiQuestion + d.substr(0, 41), "", ""}},
      {"Esc with the wrap pending", "\x1b", 5, 40, {kAnsiQuestion.substr(0, 38), "", ""}},
      {"a wrapped answer, ending on the next row", d.substr(0, 43), 6, 3,
       {kAnsiQuestion + d.substr(0, 41), d.substr(41, 2), ""}},
      {"erased back to the last column", "\x7f\x7f\x7f", 5, 80, {kAnsiQuestion + d.substr(0, 40), "", ""}},
  };
  for (const EditStep& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(SendKeys(s, step.keys));
    if (Shows(step)) continue;
    EXPECT_EQ(Cursor(s).row, step.row);
    EXPECT_EQ(Cursor(s).col, step.col);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(s, 5 + i), step.rows[i]) << "row " << 5 + i;
    FAIL() << ScreenText(s);
  }
  ASSERT_TRUE(SendKeys(s, "z\r"));
  At(6, 40, "b\rc\rn0n");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(Config(), d.substr(0, 40) + "z\r\nb\r\nc\r\nn\r\n0\r\nn\r\n");
}

// A terminal sends a key's bytes at once, but a line between the two may
// split them; the wait after an Esc keeps them one key.
TEST_F(LineEditor, AKeysBytesArrivingApartAreStillOneKey) {
  At(5, 40, "ab");
  At(5, 42, "\x1b");
  poll(nullptr, 0, 5);  // the rest of cursor left, a few milliseconds later
  ASSERT_TRUE(SendKeys(s, "[D"));
  ASSERT_TRUE(SendKeys(s, "c\r"));
  At(6, 40, "b\rc\rn0n");
  ASSERT_EQ(WaitExit(s, kTimeoutMs), 0) << ScreenText(s);
  EXPECT_EQ(RowText(s, 5), kAnsiQuestion + "abc");
  EXPECT_EQ(Config(), "abc\r\nb\r\nc\r\nn\r\n0\r\nn\r\n");
}

}  // namespace
