/*
 * Console progress for one screen; its second line hangs on the yes answer alone, even if
 * b.winningLine is empty.
 */
#include "screens.h"

#include "console.h"

void AnnounceScreen(const char* heading, const std::string& path, const Bulletin& b,
                    const char* screenName) {
  SetColour(kLightRed);
  PutText(heading, 0);
  PutPath(path);
  EndLine();
  if (IsYes(b.settings.WinningAnswer)) {
    SetColour(kWhite);
    PutText(std::string("Adding Winning Numbers To ") + screenName + " Screen", 0);
    EndLine();
  }
}
