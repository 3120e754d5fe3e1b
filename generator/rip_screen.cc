#include "bbs_type.h"
#include "screen_texts.h"
#include "screens.h"
#include "write_file.h"

std::string RipEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    // A bar would open a command, a bang a new RIP sequence, and a
    // backslash at the line's end would join the next line.
    if (c == '\\' || c == '|' || c == '!') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

DisplayText BuildRipScreen(const Bulletin& b) {
  DisplayText s;
  Line(s, "!|*" "|1K"                                  // reset windows, kill mouse fields
          "|Y00000100"                                    // default font
          "|1B000002027C0208000F080700000807000000"       // button style of the outer panel
          "|1U4L1WCR7K0000");                             // the outer panel
  Line(s, "!|1B000002027C020800080F0700000807000000"      // button style of the inner panel
          "|1U4S22CK7E0000"                               // the inner panel
          "|W0" "|c03" "|Y04000400");                     // copy mode, cyan, font 4
  Line(s, "!|@4F0H" + RipEscaped(kCaption) + "        "  // the caption at 4F,0H
          "|c0E" "|Y06000100" "|@7327Lucky Numbers"        // yellow heading
          "|c04" "|Y04000200");                           // red, font 4
  Line(s, "!|@6J2ZLouisiana Lottery" "|@7R4XPlay 3"       // the two games' names
          "|c01" "|Y02000400");                           // blue, font 2
  Line(s, "!|@616U" + RipEscaped(kCreditText) +           // the credit at 61,6U
          "|c0F" "|Y07000200"                             // white, font 7
          "|@5Y3Z" + LottoColumns(b.draw));               // the Lotto numbers at 5Y,3Z
  Line(s, "!|@855Y" + Play3Digits(b.draw) +               // the Play 3 digits at 85,5Y
          "|1M007281A38R1400000 ^M^M"                     // a mouse field that sends Enter
          "|Y00000100");                                  // default font
  Line(s, "!|1B000002026K0200000F08071R000007000000"      // button style of CONTINUE
          "|1U798NA2980000<>CONTINUE");                   // the CONTINUE button
  if (IsYes(b.settings.WinningAnswer)) Line(s, "!|@0C82" + RipEscaped(b.winningLine));
  // Three end-of-scene commands, for noise immunity; a line must begin
  // with "!" or the terminal prints it as text.
  Line(s, "!|#|#|#");
  const BbsPackage* p = FindBbsPackage(b.settings.BbsType);
  if (p && p->ripTrailer) Line(s, p->trailer);
  return s;
}

void WriteRipScreen(const Bulletin& b) {
  AnnounceScreen("Writing Rip Screen To:  ", b.settings.RipPath, b, "Rip");
  WriteFileOrStop(b.settings.RipPath, BuildRipScreen(b).bytes, Flush::Contents, "WriteRipScreen");
}
