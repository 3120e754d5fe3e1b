/*
 * Draws the title with the console's colour and text calls.
 */
#include "dialog_title.h"

#include <string>

#include "console.h"

namespace {

void ShowRule() {
  SetColour(kRed);
  PutIndented(23, std::string(25, '\xC4'));
  EndLine();
}

}  // namespace

void PutIndented(int blanks, std::string_view text) {
  // Right-aligning an empty text in blanks columns leaves only the padding.
  PutText("", blanks);
  PutText(text, 0);
}

void ShowTitle() {
  ShowRule();
  SetColour(kCyan);
  PutIndented(23, "NUMBRELLA v1.4 bETA");
  EndLine();
  ShowRule();
}
