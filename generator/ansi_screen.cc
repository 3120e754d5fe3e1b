#include <string>

#include "bbs_type.h"
#include "screen_texts.h"
#include "screens.h"
#include "write_file.h"

namespace {

const std::string E = "\x1b";
const char kHorizontal = '\xC4';

}  // namespace

DisplayText BuildAnsiScreen(const Bulletin& b) {
  DisplayText s;
  Line(s, E + "[?7h" + E + "[255D" + E + "[40m");
  BlankLine(s);
  BlankLine(s);
  Line(s, E + "[0;1m" + E + "[20C" + E + "[0;1;47m\xDA" + Repeat(kHorizontal, 34) + E + "[30m\xBF" + E + "[40m");
  Line(s, E + "[20C" + E + "[37;47m\xB3" + Repeat(' ', 6) + E + "[0;34;47m" + kCaption + Repeat(' ', 8) + E + "[1;30m\xB3" + E + "[40m");
  Line(s, E + "[20C" + E + "[37;47m\xC0" + E + "[30m" + Repeat(kHorizontal, 34) + "\xD9" + E + "[40m");
  BlankLine(s);
  Line(s, E + "[23C" + E + "[33mYour Lucky Numbers For Today!");
  BlankLine(s);
  Line(s, E + "[29C" + E + "[0;36mLOUISIANA LOTTERY");
  Line(s, E + "[29C" + E + "[31m" + Repeat(kHorizontal, 17));
  BlankLine(s);
  Line(s, E + "[29C" + E + "[1;37m" + LottoColumns(b.draw));
  BlankLine(s);
  Line(s, E + "[35C" + E + "[36mPLAY 3");
  BlankLine(s);
  Line(s, E + "[36C" + E + "[37m" + Play3Digits(b.draw));

  if (IsNo(b.settings.WinningAnswer)) {
    BlankLine(s);
    BlankLine(s);
  } else if (IsYes(b.settings.WinningAnswer)) {
    BlankLine(s);
    Line(s, b.winningLine);
    BlankLine(s);
  }
  Line(s, E + "[18C" + kCreditText);
  Line(s, E + "[0m" + E + "[255D");
  if (IsYes(b.settings.PauseAnswer)) Line(s, Repeat(' ', 25) + "Press <ENTER> To Continue");
  if (const BbsPackage* p = FindBbsPackage(b.settings.BbsType)) Line(s, p->trailer);
  return s;
}

void WriteAnsiScreen(const Bulletin& b) {
  AnnounceScreen("Writing Ansi Screen To:  ", b.settings.AnsiPath, b, "Ansi");
  WriteFileOrStop(b.settings.AnsiPath, BuildAnsiScreen(b).bytes, Flush::Contents, "WriteAnsiScreen");
}
