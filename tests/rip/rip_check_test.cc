/*
 * Tests CheckRipScreen with input it must accept and input it must report. Two tables of single
 * lines cover well-formed commands and malformed ones, and separate tests cover line endings,
 * escapes, joined lines, raw text and a whole screen. Most input goes through Crlf, so the cases
 * are written without their endings; the test of line endings passes its own bytes. Error wording
 * is compared as well as parsed results, so a changed message in the checker has to be matched
 * here.
 */
#include "rip_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// An empty string in the list still gives a CR LF, which the checker sees as an empty line. The
// last line gets its ending too, so no case made here trips the check for a missing one.
std::string Crlf(const Strings& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Joined(const Strings& errors) {
  std::string all;
  for (const std::string& error : errors) all += error + "\n";
  return all;
}

// The commands are the names the checker must report, in the order they stand in the line, so a
// command skipped or split in two fails the case even without an error.
struct GoodCase {
  std::string line;
  Strings commands;
};

// The examples 1.54 gives for these commands, plus the screen's corners.
const GoodCase kGood[] = {
    {"!|*|1K|#", {"*", "1K", "#"}},
    {"!|W00|c0F|Y01000400", {"W", "c", "Y"}},
    {"!|cA|W0|Y0000010", {"c", "W", "Y"}},  // last number cut short
    {"!|1B0A0A010274030F080F080700010E07000000", {"1B"}},
    {"!|1U010100003200iconfile<>Label<>HostCmd^m", {"1U"}},
    {"!|1M00001122331100000host command^M", {"1M"}},
    {"!|@0011hello world", {"@"}},
    {"!|@HR9Pbottom right|@0000", {"@", "@"}},  // (639,349), empty text
    {"!|1UHR9PHR9P0000|1M00HR9PHR9P0000000", {"1U", "1M"}},
};

TEST(RipCheckTest, AcceptsWellFormedLines) {
  for (const GoodCase& c : kGood) {
    RipReport report = CheckRipScreen(Crlf({c.line}));
    EXPECT_TRUE(report.errors.empty()) << c.line << "\n" << Joined(report.errors);
    EXPECT_EQ(report.commands, c.commands) << c.line;
  }
}

// A malformed line and what the checker must say of it. The fault is only a label for the failure
// output.
struct BadCase {
  std::string fault;
  std::string line;
  std::string error;  // a piece of the one error expected
};

// Each line holds just one fault, as the test accepts one error and no more. The "at least" counts
// leave one digit for the last number: "1B" takes 36 digits ending in a six-digit number, so 36 -
// 6 + 1 = 31, and the case with 30 leaves that number empty. The coordinates off the screen are
// the first ones past the edge: HS is 17 * 36 + 28 = 640 and 9Q is 9 * 36 + 26 = 350, where the
// good cases use HR9P, 639 and 349.
const BadCase kBad[] = {
    {"missing number", "!|c", "|c takes 2 MegaNum digits (at least 1), has 0"},
    {"extra digit", "!|W000", "|W takes 2 MegaNum digits (at least 1), has 3"},
    {"argument to a no-argument command", "!|*0", "|* takes 0"},
    {"text after #", "!|#end", "|# takes 0"},
    {"button style a field short", "!|1B0A0A010274030F080F080700010E07",
     "|1B takes 36 MegaNum digits (at least 31), has 30"},
    {"font style a digit long", "!|Y000001000", "|Y takes 8 MegaNum digits (at least 7), has 9"},
    {"button without its fields", "!|1U01010000",
     "|1U takes 12 MegaNum digits before its text, has 8"},
    {"mouse field a digit short", "!|1M0000112233110000",
     "|1M takes 17 MegaNum digits before its text, has 16"},
    {"text without its x y", "!|@4F", "takes 4 MegaNum digits before its text, has 2"},
    {"lower-case digit", "!|c0f", "|c color '0f' is not a MegaNum"},
    {"punctuation digit", "!|Y00-00100", "|Y direction '-0' is not a MegaNum"},
    {"x 640", "!|@HS00text", "|@ x 'HS' = x 640, off the screen"},
    {"y 350", "!|@009Qtext", "|@ y '9Q' = y 350, off the screen"},
    {"button x1 640", "!|1U0000HS000000", "|1U x1 'HS' = x 640"},
    {"mouse y1 350", "!|1M0000000A9Q0000000", "|1M y1 '9Q' = y 350"},
    {"unknown command", "!|Q000102030405060708090A0B0C0D0E0F", "unknown command |Q"},
    {"unknown level", "!|2K", "unknown command |2K"},
    {"empty command", "!||c03", "'|' has no command character"},
    {"nothing after !|", "!|", "'|' has no command character"},
    {"level digit alone", "!|1", "'|1' has no command character"},
    {"no | after !", "!c03", "begins with '!' but not with \"!|\""},
    {"bare !", "!", "begins with '!'"},
    {"unescaped trailing backslash", "!|@0000C:\\", "unescaped '\\', a line continuation"},
    {"three trailing backslashes", "!|@0000a\\\\\\", "a line continuation"},
    {"bad escape", "!|@0000a\\nb", "bad escape '\\n' in the text of |@"},
    {"unescaped !", "!|@0000Hi!", "unescaped '!' in the text of |@"},
    {"unescaped ! in a button", "!|1U000000000000<>Go!", "unescaped '!' in the text of |1U"},
};

TEST(RipCheckTest, ReportsEachFaultOnItsLine) {
  for (const BadCase& c : kBad) {
    // A good line first, so the number has to be right.
    RipReport report = CheckRipScreen(Crlf({"!|*", c.line}));
    // An ASSERT, as the next checks read errors[0], which must exist.
    ASSERT_EQ(report.errors.size(), 1u) << c.fault << "\n" << Joined(report.errors);
    EXPECT_TRUE(report.errors[0].starts_with("line 2: ")) << c.fault << ": " << report.errors[0];
    EXPECT_NE(report.errors[0].find(c.error), std::string::npos)
        << c.fault << ": " << report.errors[0];
  }
}

TEST(RipCheckTest, ReportsLinesNotEndedByCrLf) {
  const struct {
    std::string bytes, error;
  } cases[] = {
      {"!|c03\r\n!|#", "line 2: the last line is not ended by CR LF"},
      {"Hello\nthere\r\n", "line 1: bare CR or LF"},
      {"!|c03\r\n!|#\r!|#\r\n", "line 2: bare CR or LF"},  // and "|#" has "\r!"
  };
  // Only the first error is compared, since one stray CR can cause a second error further on, as
  // in the last case.
  for (const auto& c : cases) {
    RipReport report = CheckRipScreen(c.bytes);
    ASSERT_FALSE(report.errors.empty());
    EXPECT_NE(report.errors[0].find(c.error), std::string::npos) << report.errors[0];
  }
}

TEST(RipCheckTest, ReadsEscapedTextsBack) {
  RipReport report = CheckRipScreen(Crlf({
      R"(!|@0A0Bpipe \| back \\ bang \!|c0E|@0C0D\\\!\||1U0000000000000a\|b<>c|W00)",
      R"(!|@0000ends in a backslash \\)",
  }));
  EXPECT_TRUE(report.errors.empty()) << Joined(report.errors);
  // The coordinates are base 36, so 0A0B is (10, 11) and 0C0D is (12, 13). In the second text the
  // escapes sit back to back: each pair has to be taken whole, or the "\" of one would be read as
  // the start of the next.
  const std::vector<RipText> texts = {
      {10, 11, R"(pipe | back \ bang !)"},
      {12, 13, R"(\!|)"},
      {0, 0, R"(ends in a backslash \)"},
  };
  EXPECT_EQ(report.texts, texts);
  // The "1U" appears here but its text is not among the texts above, which hold only those of "@".
  // Its "\|" must not open a command, or a "b" would turn up in this list.
  EXPECT_EQ(report.commands, (Strings{"@", "c", "@", "1U", "W", "@"}));
}

TEST(RipCheckTest, JoinsAContinuedLineAsATerminalWould) {
  // 1.54's own example: "\\" is the literal backslash, the third "\" joins.
  RipReport report = CheckRipScreen(Crlf({
      R"(!|@2233this is a text line with a literal \\\)",
      "used in the message|c0\\",
      "F",
      "Raw text",
  }));
  const std::string joins =
      "ends in an unescaped '\\', a line continuation (write \"\\\\\" for a literal backslash)";
  // Three input lines become one RIP line. The first ends in three backslashes and the second in
  // one, both odd, so each is reported under its own number although they join. The "F" has none,
  // which ends the joining and leaves "Raw text" a line of its own.
  EXPECT_EQ(report.errors, (Strings{"line 1: " + joins, "line 2: " + joins}));
  EXPECT_EQ(report.texts,
            (std::vector<RipText>{
                {74, 111, R"(this is a text line with a literal \used in the message)"}}));
  EXPECT_EQ(report.commands, (Strings{"@", "c"}));  // "c0" + "F": one good colour
  EXPECT_EQ(report.otherLines, Strings{"Raw text"});
}

TEST(RipCheckTest, CollectsRawTextLines) {
  RipReport report = CheckRipScreen(Crlf({"Welcome, caller | not RIP", "", "!|c0F", " !|#"}));
  EXPECT_TRUE(report.errors.empty()) << Joined(report.errors);
  // A "|" further along does not make a line RIP, and an empty line is kept as an empty entry
  // rather than dropped.
  EXPECT_EQ(report.otherLines, (Strings{"Welcome, caller | not RIP", "", " !|#"}));
  EXPECT_EQ(report.commands, Strings{"c"});
  EXPECT_FALSE(report.sawNoMore);  // " !|#" is text: RIP starts in column one
}

TEST(RipCheckTest, PassesTheCallerScreen) {
  const std::string screen = Crlf({
      "!|*|1K|Y00000100|1B000002027C0208000F080700000807000000|1U4L1WCR7K0000",
      "!|1B000002027C020800080F0700000807000000|1U4S22CK7E0000|W0|c03|Y04000400",
      "!|@4F0HNumbrella Lucky Pick        |c0E|Y06000100|@7327Lucky Numbers|c04|Y04000200",
      "!|@6J2ZLouisiana Lottery|@7R4XPlay 3|c01|Y02000400",
      "!|@616USome credit text|c0F|Y07000200|@5Y3Z 3 11 17 28 35 42",
      "!|@855Y507|1M007281A38R1400000 ^M^M|Y00000100",
      "!|1B000002026K0200000F08071R000007000000|1U798NA2980000<>CONTINUE",
      "!|#|#|#",
  });
  RipReport report = CheckRipScreen(screen);
  EXPECT_TRUE(report.errors.empty()) << Joined(report.errors);
  EXPECT_EQ(report.commands, (Strings{"*", "1K", "Y", "1B", "1U", "1B", "1U", "W", "c", "Y", "@",
                                      "c", "Y",  "@", "c",  "Y",  "@",  "@",  "c", "Y", "@", "c",
                                      "Y", "@",  "@", "1M", "Y",  "1B", "1U", "#", "#", "#"}));
  // 4F0H reads as x = 4 * 36 + 15 = 159 and y = 17. Spaces at either end belong to the text and
  // must come back untrimmed.
  const std::vector<RipText> texts = {
      {159, 17, "Numbrella Lucky Pick        "},
      {255, 79, "Lucky Numbers"},
      {235, 107, "Louisiana Lottery"},
      {279, 177, "Play 3"},
      {217, 246, "Some credit text"},
      {214, 143, " 3 11 17 28 35 42"},
      {293, 214, "507"},
  };
  EXPECT_EQ(report.texts, texts);
  EXPECT_TRUE(report.otherLines.empty());
  // The screen ends with three "#" commands; each is listed above, while the flag only says that
  // there was one.
  EXPECT_TRUE(report.sawNoMore);
}

}  // namespace
