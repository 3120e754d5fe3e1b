/*
 * Tests the RIP screen by reading its commands back with CheckRipScreen, where the golden tests
 * only compare bytes. RipBulletin fixes the draw, so a result varies only with the winning answer,
 * the BBS type and the winning line. ExpectCleanRip then holds built screens and stored golden
 * files to the same rules.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files.h"

#include "rip_check.h"
#include "screen_texts.h"
#include "screens.h"

namespace {

Bulletin RipBulletin(const std::string& winningAnswer, int bbsType, const std::string& winningLine) {
  Bulletin b;
  b.settings = {"a.ans", "a.asc", "a.rip", 'Y', bbsType, winningAnswer};
  b.draw = {{3, 11, 17, 28, 35, 42}, {5, 0, 7}};
  b.winningLine = winningLine;
  return b;
}

// The only line a RIP terminal may print as text is the pause byte.
void ExpectCleanRip(const std::string& bytes, int bbsType) {
  RipReport r = CheckRipScreen(bytes);
  EXPECT_TRUE(r.errors.empty()) << ::testing::PrintToString(r.errors);
  EXPECT_TRUE(r.sawNoMore);
  if (bbsType == 1) {
    EXPECT_EQ(r.otherLines, std::vector<std::string>{"\x01"});
  } else {
    EXPECT_TRUE(r.otherLines.empty()) << ::testing::PrintToString(r.otherLines);
  }
}

TEST(RipScreen, EveryVariantReadsAsRipscrip) {
  for (const char* answer : {"N", "Y", "y", "n", "x"})
    for (int bbsType : {0, 1, 2, 3, 4, 5, 7}) {
      SCOPED_TRACE(std::string(answer) + " " + std::to_string(bbsType));
      ExpectCleanRip(BuildRipScreen(RipBulletin(answer, bbsType, "Winning 01 02 03")).bytes, bbsType);
    }
}

TEST(RipScreen, GoldenFilesReadAsRipscrip) {
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(GOLDEN_DIR)) {
    if (e.path().extension() != ".rip") continue;
    SCOPED_TRACE(e.path().filename().string());
    std::string name = e.path().filename().string();
    // The type is the one digit after "bbs", so "winY-pauseN-bbs1.rip" gives 1; a golden file's
    // name has to keep that form.
    int bbsType = name[name.find("bbs") + 3] - '0';
    ExpectCleanRip(ReadFile(e.path().string()), bbsType);
    ++checked;
  }
  // Without this, a directory holding no ".rip" file would pass with nothing checked.
  EXPECT_GT(checked, 0);
}

TEST(RipScreen, EndsTheSceneOnARipLine) {
  std::string rip = BuildRipScreen(RipBulletin("N", 0, "")).bytes;
  // Nine bytes are the seven of the command line plus CR LF; type 0 adds no trailer after them.
  EXPECT_EQ(rip.substr(rip.size() - 9), "!|#|#|#\r\n");
}

TEST(RipScreen, TextsReadBackExactlyAsTheyWentIn) {
  const std::string awkward[] = {
      "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41",
      "01|02|03 04 05 06",
      "a \\ backslash and a trailing one \\",
      "bang! and |#| a fake end",
      "\\|!\\\\||!!",
      "",
  };
  for (const std::string& line : awkward) {
    SCOPED_TRACE(line);
    std::string rip = BuildRipScreen(RipBulletin("Y", 1, line)).bytes;
    ExpectCleanRip(rip, 1);
    std::vector<RipText> texts = CheckRipScreen(rip).texts;
    // Caption, heading, two game names, credit, Lotto, Play 3 and the winning line, which counts
    // even when empty. The assertion has to stop the test before the indexing below.
    ASSERT_EQ(texts.size(), 8u);
    // Positions are two base-36 digits each: 4F is 4 * 36 + 15 = 159 and 0H is 17.
    EXPECT_EQ(texts[0], (RipText{4 * 36 + 15, 0 * 36 + 17, std::string(kCaption) + "        "}));
    EXPECT_EQ(texts[4], (RipText{6 * 36 + 1, 6 * 36 + 30, kCreditText}));
    EXPECT_EQ(texts[5].text, " 3 11 17 28 35 42");
    EXPECT_EQ(texts[6].text, "507");
    // The expected text is the line before RipEscaped, so a missing or doubled backslash shows up
    // here.
    EXPECT_EQ(texts[7], (RipText{0 * 36 + 12, 8 * 36 + 2, line}));
  }
}

TEST(RipEscaped, EscapesOnlyTheThreeSpecialCharacters) {
  EXPECT_EQ(RipEscaped("plain text 123"), "plain text 123");
  EXPECT_EQ(RipEscaped("a|b!c\\"), "a\\|b\\!c\\\\");
}

}  // namespace
