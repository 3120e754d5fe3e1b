// NUR14B: draws the next caller's lucky numbers and rewrites the bulletin's
// ANSI, ASCII and RIP display files.
#include <cstdlib>

#include "bbs_type.h"
#include "console.h"
#include "find_file.h"
#include "draw.h"
#include "screen_texts.h"
#include "screens.h"
#include "settings.h"
#include "winning_line.h"

namespace {

// The name of the data file as the working directory has it. A file found
// only in the root directory passes, and then fails to open by its bare name.
std::string RequireFile(const char* name, const char* message) {
  std::string found = FindIgnoringCase(".", name, "RequireFile");
  if (!found.empty() && IsPlainFile(".", found, "RequireFile")) return found;
  found = FindIgnoringCase("/", name, "RequireFile");
  if (!found.empty() && IsPlainFile("/", found, "RequireFile")) return name;
  SetColour(kYellow);
  Tone(1000, 50);
  PutText(message, 0);
  EndLine();
  std::exit(1);
}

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
  std::string settingsFile = RequireFile(kSettingsName, "Error... NUR14B.CFG Not Found. Run PREP14B.EXE");
  b.settings = LoadSettings(settingsFile);
  if (IsYes(b.settings.WinningAnswer)) {
    std::string winningFile = RequireFile(kWinningName, "Error... WIN.DAT Not Found. Run UPDATE.EXE");
    b.winningLine = LoadWinningLine(winningFile);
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
