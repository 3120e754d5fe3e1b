#include "bbs_type.h"
#include "screen_texts.h"
#include "screens.h"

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
  Line(s, "!|*|1K|Y00000100|1B000002027C0208000F080700000807000000|1U4L1WCR7K0000");
  Line(s, "!|1B000002027C020800080F0700000807000000|1U4S22CK7E0000|W0|c03|Y04000400");
  Line(s, "!|@4F0H" + RipEscaped(kCaption) + "        |c0E|Y06000100|@7327Lucky Numbers|c04|Y04000200");
  Line(s, "!|@6J2ZLouisiana Lottery|@7R4XPlay 3|c01|Y02000400");
  Line(s, "!|@616U" + RipEscaped(kCreditText) + "|c0F|Y07000200|@5Y3Z" + LottoColumns(b.draw));
  Line(s, "!|@855Y" + Play3Digits(b.draw) + "|1M007281A38R1400000 ^M^M|Y00000100");
  Line(s, "!|1B000002026K0200000F08071R000007000000|1U798NA2980000<>CONTINUE");
  if (IsYes(b.settings.WinningAnswer)) Line(s, "!|@0C82" + RipEscaped(b.winningLine));
  // Three end-of-scene commands, for noise immunity; a line must begin
  // with "!" or the terminal prints it as text.
  Line(s, "!|#|#|#");
  const BbsPackage* p = FindBbsPackage(b.settings.BbsType);
  if (p && p->rip_trailer) Line(s, p->trailer);
  return s;
}

void WriteRipScreen(const Bulletin& b) {
  AnnounceScreen("Writing Rip Screen To:  ", b.settings.RipPath, b, "Rip");
  WriteDisplayFile(b.settings.RipPath, BuildRipScreen(b), "WriteRipScreen");
}
