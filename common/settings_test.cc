/*
 * Pins down the six-line settings format. A table of byte strings goes through the parser and is
 * compared field by field; separate tests cover overlong lines, a format-and-parse round trip and
 * the matching of yes and no answers.
 */
#include "settings.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The expected record is not looked at when ok is false, so failing rows
// leave it empty.
struct ParseCase {
  const char* name;
  std::string bytes;
  bool ok;
  Settings want;
};

TEST(ParseSettings, ReadsEachLineAsItsField) {
  const ParseCase cases[] = {
      {"crlf", "a.ans\r\na.asc\r\na.rip\r\ny\r\n2\r\nN\r\n", true, {"a.ans", "a.asc", "a.rip", 'y', 2, "N"}},
      {"lf only", "a.ans\na.asc\na.rip\nY\n3\nY\n", true, {"a.ans", "a.asc", "a.rip", 'Y', 3, "Y"}},
      {"cr only", "a\rb\rc\rY\r1\rn", true, {"a", "b", "c", 'Y', 1, "n"}},
      {"no last line end", "a\r\nb\r\nc\r\nN\r\n0\r\nY", true, {"a", "b", "c", 'N', 0, "Y"}},
      // An empty answer line yields its line-end byte, which matches nothing.
      {"empty pause line", "a\r\nb\r\nc\r\n\r\n1\r\nY\r\n", true, {"a", "b", "c", '\r', 1, "Y"}},
      {"whole words kept", "a\r\nb\r\nc\r\nYes\r\n7\r\n Y\r\n", true, {"a", "b", "c", 'Y', 7, " Y"}},
      {"signs and blanks", "a\r\nb\r\nc\r\nN\r\n  -3 junk\r\nY\r\n", true, {"a", "b", "c", 'N', -3, "Y"}},
      {"plus sign", "a\r\nb\r\nc\r\nN\r\n+2\r\nY\r\n", true, {"a", "b", "c", 'N', 2, "Y"}},
      {"largest", "a\r\nb\r\nc\r\nN\r\n32767\r\nY\r\n", true, {"a", "b", "c", 'N', 32767, "Y"}},
      {"smallest", "a\r\nb\r\nc\r\nN\r\n-32768\r\nY\r\n", true, {"a", "b", "c", 'N', -32768, "Y"}},
      // Reading past the end gives empty texts and a BbsType of 0.
      {"ends after line 3", "a\r\nb\r\nc\r\n", true, {"a", "b", "c", 0, 0, ""}},
      {"empty file", "", true, {"", "", "", 0, 0, ""}},
      // An empty line 5 makes the number come from line 6.
      {"empty line 5 takes line 6", "a\r\nb\r\nc\r\nN\r\n\r\n2\r\n", true, {"a", "b", "c", 'N', 2, ""}},
      {"empty line 5 then Y", "a\r\nb\r\nc\r\nN\r\n\r\nY\r\n", false, {}},
      {"word", "a\r\nb\r\nc\r\nN\r\nthree\r\nY\r\n", false, {}},
      {"hex", "a\r\nb\r\nc\r\nN\r\n0x1\r\nY\r\n", false, {}},
      {"too big", "a\r\nb\r\nc\r\nN\r\n99999\r\nY\r\n", false, {}},
      {"just past 16 bits", "a\r\nb\r\nc\r\nN\r\n32768\r\nY\r\n", false, {}},
      {"sign alone", "a\r\nb\r\nc\r\nN\r\n-\r\nY\r\n", false, {}},
      {"digits then letters", "a\r\nb\r\nc\r\nN\r\n3x\r\nY\r\n", false, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings got;
    // A mismatch here returns from the whole test, so later rows do not run; the trace names the
    // row that failed.
    ASSERT_EQ(ParseSettings(c.bytes, got), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(got.AnsiPath, c.want.AnsiPath);
    EXPECT_EQ(got.AsciiPath, c.want.AsciiPath);
    EXPECT_EQ(got.RipPath, c.want.RipPath);
    EXPECT_EQ(got.PauseAnswer, c.want.PauseAnswer);
    EXPECT_EQ(got.BbsType, c.want.BbsType);
    EXPECT_EQ(got.WinningAnswer, c.want.WinningAnswer);
  }
}

TEST(ParseSettings, CutsLongLinesAndGoesOnWithTheNext) {
  // 300 characters are 45 over the cap of 255. Those 45 must be dropped, not handed to the next
  // field, which is why b.asc is checked as the second path.
  std::string longPath(300, 'p');
  Settings got;
  ASSERT_TRUE(ParseSettings(longPath + "\r\nb.asc\r\nc.rip\r\nY\r\n1\r\n" + std::string(300, 'w') + "\r\n", got));
  EXPECT_EQ(got.AnsiPath, longPath.substr(0, 255));
  EXPECT_EQ(got.AsciiPath, "b.asc");
  EXPECT_EQ(got.WinningAnswer.size(), 255u);
}

TEST(FormatSettings, WritesSixCrLfLinesThatReadBack) {
  Settings s{"/bbs/a.ans", "/bbs/a.asc", "/bbs/a.rip", 'y', 2, "N"};
  std::string bytes = FormatSettings(s);
  EXPECT_EQ(bytes, "/bbs/a.ans\r\n/bbs/a.asc\r\n/bbs/a.rip\r\ny\r\n2\r\nN\r\n");
  Settings back;
  ASSERT_TRUE(ParseSettings(bytes, back));
  EXPECT_EQ(back.PauseAnswer, 'y');
  EXPECT_EQ(back.BbsType, 2);
  EXPECT_EQ(back.WinningAnswer, "N");
}

TEST(Answers, MatchOnlyTheWholeField) {
  EXPECT_TRUE(IsYes("Y"));
  EXPECT_TRUE(IsYes("y"));
  // The pause answer keeps just the first byte of its line, so "Yes" counts as Y there, but a text
  // answer has to match in full.
  EXPECT_FALSE(IsYes("Yes"));
  EXPECT_FALSE(IsYes(" Y"));
  EXPECT_TRUE(IsNo("n"));
  EXPECT_FALSE(IsNo(""));
}

}  // namespace
