/*
 * Checks the text built for the weekly line and how the first line is read back from raw bytes,
 * including empty input and the 255-character cut.
 */
#include "winning_line.h"

#include <gtest/gtest.h>

namespace {

TEST(WinningLine, IsFortyCharactersLongerThanTheTypedTexts) {
  EXPECT_EQ(FormatWinningLine({"", "", "", ""}), "   Winning Numbers For Saturday " "  " " Are: ");
  EXPECT_EQ(FormatWinningLine({"", "", "", ""}).size(), 40u);
  std::string line = FormatWinningLine({"5", "March", "95", "03 12 19 27 33 41"});
  EXPECT_EQ(line, "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41");
  // The three entry parts and the number text add 1 + 5 + 2 + 17 = 25 characters to the fixed 40.
  EXPECT_EQ(line.size(), 65u);
}

TEST(WinningLine, ReadsBackTheFirstLineCutTo255) {
  struct Case {
    const char* name;
    std::string bytes, want;
  } cases[] = {
      {"empty file", "", ""},
      {"no line end", "abc", "abc"},
      {"only the first of several", "first\r\nsecond\r\n", "first"},
      {"lf", "first\nsecond", "first"},
      {"long", std::string(300, 'x'), std::string(255, 'x')},
      {"cp437 bytes", "\xB1\xC4 ok", "\xB1\xC4 ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseWinningLine(c.bytes), c.want);
  }
  // The formatted line has no line end and stays below 255 characters, so parsing must return it
  // unchanged.
  std::string written = FormatWinningLine({"12", "December", "2026", "01 02 03 04 05 06"});
  EXPECT_EQ(ParseWinningLine(written), written);
}

}  // namespace
