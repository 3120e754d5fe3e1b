// PREP14B: asks the operator for the bulletin's settings on one screen and
// writes them to "NUR14B.CFG".
#include <string>
#include <string_view>

#include "console.h"
#include "data_file_name.h"
#include "dialog.h"
#include "host_path.h"
#include "settings.h"

namespace {

constexpr int kWrongKeyHz = 1500;
constexpr int kWrongKeyMs = 100;

constexpr char kSameName[] = "  Cannot Use The Same Name For Both Files!";
constexpr char kDataFileName[] = "  Cannot Use The Name Of A Data File!";

// Waits for one of keys, unechoed; any other key sounds a tone and is forgotten.
char AskKey(std::string_view keys, bool recolour) {
  for (;;) {
    int key = WaitKeyOrStop();
    if (recolour) SetColour(kWhite);
    if (key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos)
      return static_cast<char>(key);
    Tone(kWrongKeyHz, kWrongKeyMs);
  }
}

void ShowRefusal(const char* text) {
  SetColour(kBlinkingYellow);
  PutText(text, 0);
  EndLine();
}

// A screen over "NUR14B.CFG" or "WIN.DAT" would leave the generator nothing
// to read on its next run: refused, and the same question asked again.
std::string AskPath(std::string_view question) {
  for (;;) {
    SetColour(kWhite);
    PutText(question, 0);
    SetColour(kYellow);
    std::string path = AskPathLineOrStop();
    if (!NamesDataFile(path)) return path;
    ShowRefusal(kDataFileName);
  }
}

// The generator takes a backslash for a directory separator, so TEXT\A and
// TEXT/A are one file; otherwise names are compared exactly, case and all.
bool SameName(const std::string& a, const std::string& b) {
  std::string hostA, hostB;
  if (ToHostPath(a, hostA) && ToHostPath(b, hostB)) return hostA == hostB;
  return a == b;
}

// Both screens in one file would leave only the one written last.
void AskPaths(Settings& s) {
  for (;;) {
    EndLine();
    s.AnsiPath = AskPath("  Path\\FileName Of Ansi Display File : ");
    s.AsciiPath = AskPath("  Path\\FileName Of Ascii Display File: ");
    if (!SameName(s.AnsiPath, s.AsciiPath)) return;
    ShowRefusal(kSameName);
  }
}

// Likewise for the RIP file; empty paths all go to standard output, where
// the screens follow one another and none is lost.
void AskRipPath(Settings& s) {
  for (;;) {
    s.RipPath = AskPath("  Path\\FileName Of Rip Display File  : ");
    if (s.RipPath.empty() || (!SameName(s.RipPath, s.AnsiPath) && !SameName(s.RipPath, s.AsciiPath))) return;
    ShowRefusal(kSameName);
  }
}

void ShowPauseSample() {
  SetColour(kBlinkingYellow);
  EndLine();
  PutIndented(23, "Press <ENTER> To Continue");
  EndLine();
  EndLine();
}

char AskPauseLine() {
  SetColour(kWhite);
  PutText("  Would You Like To Add This Line At The Bottom Of Your Ansi/Ascii Screens? ", 0);
  return AskKey("YyNn", true);
}

int AskBbsType() {
  EndLine();
  EndLine();
  EndLine();
  SetColour(kWhite);
  // The later packages stand in a second column, so that the rows below
  // (and the cursor position of the last question) stay where they were.
  for (const char* row : {"[1]  Remote Access    [4]  Synchronet", "[2]  Spitfire         [5]  Mystic",
                          "[3]  WildCat", "[0]  Not Listed"}) {
    PutIndented(26, row);
    EndLine();
  }
  EndLine();
  PutIndented(29, "Type Of BBS: ");
  SetColour(kYellow);
  return AskKey("123450", false) - '0';
}

char AskWinningNumbers() {
  EndLine();
  EndLine();
  SetColour(kWhite);
  PutText("  Would You Like To Add Each Week's Winning Numbers To Screens? ", 0);
  EndLine();
  SetColour(kLightBlue);
  PutText("  (You'll Have To Run UPDATE.EXE Once A Week To Update Winning Numbers)", 0);
  EndLine();
  MoveCursor(65, 21);  // just after the question, when the paths took one try
  return AskKey("YyNn", true);
}

void ShowDone() {
  EndLine();
  EndLine();
  SetColour(kBlinkingWhite);
  PutIndented(33, "Done!");
  EndLine();
}

}  // namespace

int main() {
  ConsoleStart();
  ClearScreen();
  ShowTitle();
  Settings settings;
  AskPaths(settings);
  AskRipPath(settings);
  ShowPauseSample();
  settings.PauseAnswer = AskPauseLine();
  settings.BbsType = AskBbsType();
  settings.WinningAnswer = std::string(1, AskWinningNumbers());
  SaveSettings(settings);
  ShowDone();
  return 0;
}
