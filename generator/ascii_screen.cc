/*
 * Builds the bulletin without escape sequences, placing text with literal spaces, and writes it to
 * its own path. It draws on the same Bulletin as the coloured screen, so both show the same
 * numbers. The box still uses code page 437 bytes above 127, so the output isn't limited to 7-bit
 * ASCII.
 */
#include "bbs_type.h"
#include "screen_texts.h"
#include "screens.h"
#include "write_file.h"

namespace {

const std::string kRule34 = Repeat('\xC4', 34);
const std::string kRule17 = Repeat('\xC4', 17);

std::string Indent(int n) { return Repeat(' ', n); }

}  // namespace

DisplayText BuildAsciiScreen(const Bulletin& b) {
  DisplayText s;
  BlankLine(s);
  Line(s, Indent(20) + "\xDA" + kRule34 + "\xBF");                        // ┌─┐ from column 21
  Line(s, Indent(20) + "\xB3" "      " + kCaption + "        " "\xB3");  // │, 6 blanks, caption, 8 blanks, │
  Line(s, Indent(20) + "\xC0" + kRule34 + "\xD9");                        // └─┘
  BlankLine(s);
  Line(s, Indent(23) + "Your Lucky Numbers For Today!");
  BlankLine(s);
  Line(s, Indent(29) + "LOUISIANA LOTTERY");
  Line(s, Indent(29) + kRule17);
  BlankLine(s);
  Line(s, Indent(29) + LottoColumns(b.draw));
  BlankLine(s);
  Line(s, Indent(35) + "PLAY 3");
  BlankLine(s);
  Line(s, Indent(36) + Play3Digits(b.draw));

  // With the blank line that follows the branches, "no" gives two blanks before the credit, "yes"
  // gives the winning line between two blanks, and an answer that is neither gives one blank.
  if (IsNo(b.settings.WinningAnswer)) {
    BlankLine(s);
  } else if (IsYes(b.settings.WinningAnswer)) {
    BlankLine(s);
    Line(s, b.winningLine);
  }
  BlankLine(s);
  Line(s, Indent(18) + kCreditText);
  if (IsYes(b.settings.PauseAnswer)) {
    BlankLine(s);
    Line(s, Indent(25) + "Press <ENTER> To Continue");
  }
  if (const BbsPackage* p = FindBbsPackage(b.settings.BbsType)) Line(s, p->trailer);
  return s;
}

void WriteAsciiScreen(const Bulletin& b) {
  AnnounceScreen("Writing Ascii Screen To: ", b.settings.AsciiPath, b, "Ascii");
  WriteFileOrStop(b.settings.AsciiPath, BuildAsciiScreen(b).bytes, Flush::Contents, "WriteAsciiScreen");
}
