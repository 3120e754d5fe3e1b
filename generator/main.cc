// NUR14B: draws the next caller's lucky numbers and rewrites the bulletin's
// ANSI, ASCII and RIP display files.
#include "bbs_type.h"
#include "console.h"
#include "draw.h"
#include "require_file.h"
#include "screen_texts.h"
#include "screens.h"
#include "settings.h"
#include "winning_line.h"

namespace {

void PrintBanner() {
  EndLine();
  SetColour(kCyan);
  PutText("Numbrella V1.4", 0);
  EndLine();
  PutText(kContactLine, 0);
  EndLine();
  SetColour(kYellow);
  PutText("Selecting Next Caller's Lucky Numbers", 0);
  EndLine();
}

void PrintBbsType(int type) {
  const BbsPackage* p = FindBbsPackage(type);
  if (!p) return;
  SetColour(kLightBlue);
  PutText(std::string("Type Of BBS > ") + p->name, 0);
  EndLine();
}

}  // namespace

int main() {
  ConsoleStart();
  Bulletin b;
  RequireFile(kSettingsName, "Error... NUR14B.CFG Not Found. Run PREP14B.EXE");
  b.settings = LoadSettings();
  if (IsYes(b.settings.WinningAnswer)) {
    RequireFile(kWinningName, "Error... WIN.DAT Not Found. Run UPDATE.EXE");
    b.winningLine = LoadWinningLine();
  }
  uint32_t seed = SeedFromClock();
  PrintBanner();
  b.draw = DrawNumbers(seed);
  ReportDraw(b.draw);
  WriteAnsiScreen(b);
  WriteAsciiScreen(b);
  WriteRipScreen(b);
  PrintBbsType(b.settings.BbsType);
  return 0;
}
