// UPDATE: asks the operator for the Saturday draw's date and winning numbers
// and writes them as the one line of "WIN.DAT".
#include <string>

#include "console.h"
#include "dialog.h"
#include "winning_line.h"

namespace {

constexpr int kAnswerColumn = 29;  // the first shade of every placeholder

// A label, then a placeholder of medium shades that shows the answer's usual length.
struct EntryField {
  int blanks;
  const char* label;
  const char* placeholder;
  int row;
  std::string WinningEntry::*text;
};

const EntryField kFields[] = {
    {23, "Day:", " \xB1\xB1", 7, &WinningEntry::day},
    {21, "Month:", " \xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1", 9, &WinningEntry::month},
    {22, "Year:", " \xB1\xB1\xB1\xB1", 11, &WinningEntry::year},
    {5, "Enter Winning Numbers: ", "\xB1\xB1 \xB1\xB1 \xB1\xB1 \xB1\xB1 \xB1\xB1 \xB1\xB1", 13,
     &WinningEntry::numbers},
};

void ShowHeading() {
  SetColour(kLightBlue);
  PutIndented(25, "Weekly Numbers Updater");
  EndLine();
  EndLine();
}

// The answer is typed over the shades; those beyond it stay.
std::string AskField(const EntryField& field) {
  SetColour(kWhite);
  PutIndented(field.blanks, field.label);
  SetColour(kBlue);
  PutText(field.placeholder, 0);
  MoveCursor(kAnswerColumn, field.row);
  SetColour(kYellow);
  return AskLineOrStop();
}

WinningEntry AskFields() {
  WinningEntry entry;
  for (const EntryField& field : kFields) {
    if (&field != kFields) EndLine();
    entry.*field.text = AskField(field);
  }
  return entry;
}

void ShowDone() {
  SetColour(kBlinkingWhite);
  EndLine();
  PutIndented(34, "Done!");
  EndLine();
}

}  // namespace

int main() {
  ConsoleStart();
  ClearScreen();
  ShowTitle();
  EndLine();
  ShowHeading();
  WinningEntry entry = AskFields();
  SaveWinningLine(entry);
  ShowDone();
  MoveCursor(1, 24);
  return 0;
}
