/*
 * Checks the ANSI, ASCII and RIP screens whole, against golden files, and piece by piece, for
 * their endings, layout and permitted bytes. Each row of kVariants becomes a Bulletin through
 * BulletinOf, with the draw held fixed so that only the settings change the result. The tests call
 * the Build functions and never the Write ones, so the display paths in the settings are not
 * written to. Golden files are the only files touched, and they change only when the update
 * variable is set.
 */
#include "screens.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "files.h"
#include "screen_texts.h"

namespace {

constexpr char kWinning[] = "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41";

struct Variant {
  const char* name;  // also the golden files' base name
  std::string winningAnswer;
  char pauseAnswer;
  int bbsType;
  // The RIP screen has 8 lines, one more with a winning line and one more with the type 1 trailer,
  // so "winY-pauseN-bbs1" expects 10.
  int ansiLines, asciiLines, ripLines;
};

// Later tests take rows 0 and 1 by index: row 0 has neither winning line nor pause line, row 1
// asks for both. Add new rows after them.
const Variant kVariants[] = {
    {"winN-pauseN-bbs0", "N", 'N', 0, 21, 18, 8},
    {"winY-pauseY-bbs3", "Y", 'Y', 3, 24, 22, 9},
    {"winY-pauseN-bbs1", "Y", 'N', 1, 23, 20, 10},
    {"winn-pausey-bbs2", "n", 'y', 2, 23, 21, 8},
    {"winx-pauseN-bbs1", "x", 'N', 1, 20, 18, 9},
    {"winy-pauseY-bbs7", "y", 'Y', 7, 23, 21, 9},
    {"winY-pauseY-bbs4", "Y", 'Y', 4, 24, 22, 9},
    {"winN-pauseN-bbs5", "N", 'N', 5, 22, 19, 8},
};

Bulletin BulletinOf(const Variant& v) {
  Bulletin b;
  b.settings = {"lucky.ans", "lucky.asc", "lucky.rip", v.pauseAnswer, v.bbsType, v.winningAnswer};
  b.draw = {{3, 11, 17, 28, 35, 42}, {5, 0, 7}};
  // As in main, which loads the line only after a yes.
  b.winningLine = IsYes(v.winningAnswer) ? kWinning : "";
  return b;
}

// With NUMBRELLA_UPDATE_GOLDEN set, writes the golden file instead of comparing:
//   NUMBRELLA_UPDATE_GOLDEN=1 build/dev/tests/numbrella_tests --gtest_filter='Screens.*'
// rewrites every file in tests/golden/ from the code as it stands.
void ExpectGolden(const std::string& name, const DisplayText& screen) {
  std::string path = std::string(GOLDEN_DIR) + "/" + name;
  // The comparison below still runs after an update, and then shows that the bytes just written
  // read back the same.
  if (std::getenv("NUMBRELLA_UPDATE_GOLDEN")) WriteFile(path, screen.bytes);
  // A fatal failure leaves only this function, so the caller goes on to the variant's other
  // screens.
  ASSERT_TRUE(Exists(path)) << path;
  EXPECT_EQ(screen.bytes, ReadFile(path)) << path;
}

TEST(Screens, MatchTheirGoldenFilesByteForByte) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    Bulletin b = BulletinOf(v);
    DisplayText ansi = BuildAnsiScreen(b), ascii = BuildAsciiScreen(b), rip = BuildRipScreen(b);
    // The counts come from kVariants, not from the golden files, so they still catch a lost or
    // added line in a run that rewrites those files.
    EXPECT_EQ(CountLines(ansi.bytes), v.ansiLines);
    EXPECT_EQ(CountLines(ascii.bytes), v.asciiLines);
    EXPECT_EQ(CountLines(rip.bytes), v.ripLines);
    ExpectGolden(std::string(v.name) + ".ans", ansi);
    ExpectGolden(std::string(v.name) + ".asc", ascii);
    ExpectGolden(std::string(v.name) + ".rip", rip);
  }
}

TEST(Screens, EndWithCrLfAndCarryNoEndOfFileMark) {
  for (const Variant& v : kVariants) {
    Bulletin b = BulletinOf(v);
    for (const DisplayText& s : {BuildAnsiScreen(b), BuildAsciiScreen(b), BuildRipScreen(b)}) {
      EXPECT_EQ(s.bytes.substr(s.bytes.size() - 2), "\r\n") << v.name;
      // Ctrl-Z, the DOS end-of-file mark.
      EXPECT_EQ(s.bytes.find('\x1a'), std::string::npos) << v.name;
    }
  }
}

// How each BBS type ends the three screens: the pause line (if any), CR LF.
struct Ending {
  int bbsType;
  std::string ansi, ascii, rip;  // the bytes after the end of the scene
};

const Ending kEndings[] = {
    {0, "", "", ""},
    {1, "\x01\r\n", "\x01\r\n", "\x01\r\n"},  // Remote Access, the only one RIP has
    {2, "\x10\r\n", "\x10\r\n", ""},           // Spitfire
    {3, "@PAUSE\r\n", "@PAUSE\r\n", ""},         // Wildcat
    {4, "@PAUSE@\r\n", "@PAUSE@\r\n", ""},       // Synchronet: the closing @ too
    {5, "|PA\r\n", "|PA\r\n", ""},               // Mystic
    {6, "", "", ""},
    {-1, "", "", ""},
    {45, "", "", ""},
};

TEST(Screens, EndWithTheTrailerOfTheirBbsType) {
  for (const Ending& e : kEndings) {
    SCOPED_TRACE(e.bbsType);
    // Row 0 answers N to the pause question, yet the trailers are still expected: they follow the
    // BBS type, not that answer.
    Bulletin b = BulletinOf(kVariants[0]);
    b.settings.BbsType = e.bbsType;
    // What each screen holds before the trailer.
    const std::string ansiEnd = "\x1b[0m\x1b[255D\r\n", asciiEnd = kCreditText + std::string("\r\n"),
                      ripEnd = "!|#|#|#\r\n";
    std::string ansi = BuildAnsiScreen(b).bytes, ascii = BuildAsciiScreen(b).bytes,
                rip = BuildRipScreen(b).bytes;
    // Each comparison runs from where the scene's end should start to the last byte, so nothing
    // may stand between scene and trailer or after the trailer. For RIP and type 1 that is 9 + 3 =
    // 12 bytes.
    EXPECT_EQ(ansi.substr(ansi.size() - e.ansi.size() - ansiEnd.size()), ansiEnd + e.ansi);
    EXPECT_EQ(ascii.substr(ascii.size() - e.ascii.size() - asciiEnd.size()), asciiEnd + e.ascii);
    EXPECT_EQ(rip.substr(rip.size() - e.rip.size() - ripEnd.size()), ripEnd + e.rip);
  }
}

TEST(AnsiScreen, LaysOutTheBoxAndNumbersPieceByPiece) {
  std::string ansi = BuildAnsiScreen(BulletinOf(kVariants[0])).bytes;
  std::string box =
      "\x1b[20C" "\x1b[37;47m" "\xB3"       // left edge at column 21
      "      " "\x1b[0;34;47m"              // 6 blanks, blue on white
      "Numbrella Lucky Pick" "        "     // caption at columns 28 to 47
      "\x1b[1;30m" "\xB3" "\x1b[40m\r\n";   // right edge at column 56
  EXPECT_NE(ansi.find(box), std::string::npos);
  // From column 1, 29 to the right starts the 17-character Lotto row at column 30, and 36 to the
  // right starts the three digits at 37, so both centre on column 38.
  EXPECT_NE(ansi.find("\x1b[29C\x1b[1;37m 3 11 17 28 35 42\r\n"), std::string::npos);
  EXPECT_NE(ansi.find("\x1b[36C\x1b[37m507\r\n"), std::string::npos);
}

TEST(AnsiScreen, WinningLineStandsAloneBetweenBlankLinesEvenWhenEmpty) {
  Bulletin b = BulletinOf(kVariants[1]);
  b.winningLine = "";
  // The bare CR LF in the middle is the empty winning line; the lines around it hold one blank
  // each.
  EXPECT_NE(BuildAnsiScreen(b).bytes.find("507\r\n \r\n\r\n \r\n\x1b[18C"), std::string::npos);
}

TEST(AsciiScreen, HoldsNoEscapeAndOnlyBoxCharactersAbove127) {
  // Row 1 brings the winning line and the pause line into the text being checked.
  std::string ascii = BuildAsciiScreen(BulletinOf(kVariants[1])).bytes;
  // Unsigned, because where char is signed the box bytes would be negative and never pass the test
  // for above 127.
  for (unsigned char c : ascii) {
    EXPECT_NE(c, 27);
    if (c > 127) {
      EXPECT_NE(std::string("\xDA\xC4\xBF\xB3\xC0\xD9").find(static_cast<char>(c)), std::string::npos);
    }
  }
}

TEST(RipScreen, PutsTheNumbersRightAfterTheirCommand) {
  std::string rip = BuildRipScreen(BulletinOf(kVariants[0])).bytes;
  // The blank after the position belongs to the two-column " 3", not to the command.
  EXPECT_NE(rip.find("|@5Y3Z 3 11 17 28 35 42\r\n"), std::string::npos);
  EXPECT_NE(rip.find("!|@855Y507|1M"), std::string::npos);
  // BuildRipScreen offers the CONTINUE button in place of this prompt.
  EXPECT_EQ(rip.find("Press <ENTER>"), std::string::npos);
}

}  // namespace
