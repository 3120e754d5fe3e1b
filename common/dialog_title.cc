#include "dialog_title.h"

#include <string>

#include "console.h"

namespace {

void ShowRule() {
  SetColour(kRed);
  PutText("", 23);
  PutText(std::string(25, '\xC4'), 0);
  EndLine();
}

}  // namespace

void ShowTitle() {
  ShowRule();
  SetColour(kCyan);
  PutText("", 23);
  PutText("NUMBRELLA v1.4 bETA", 0);
  EndLine();
  ShowRule();
}
