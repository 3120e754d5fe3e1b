/*
 * Builds the coloured bulletin as code page 437 bytes mixed with ANSI escape sequences, then
 * writes it to the configured path. The builder turns a Bulletin into text without doing any
 * output itself; the writer announces the screen, calls the builder and stops the run if the write
 * fails.
 */
#include <string>

#include "bbs_type.h"
#include "screen_texts.h"
#include "screens.h"
#include "write_file.h"

namespace {

const std::string kRule34 = Repeat('\xC4', 34);
// 17 is the width of "LOUISIANA LOTTERY" and of the six two-digit columns with their five spaces,
// so all three line up from column 30.
const std::string kRule17 = Repeat('\xC4', 17);

}  // namespace

DisplayText BuildAnsiScreen(const Bulletin& b) {
  DisplayText s;
  Line(s, "\x1b[?7h" "\x1b[255D" "\x1b[40m");  // wrap on, column 1, black background
  BlankLine(s);
  BlankLine(s);
  Line(s, "\x1b[0;1m" "\x1b[20C"                  // bright, to column 21
          "\x1b[0;1;47m" "\xDA" + kRule34 +        // white box top, ┌ and ─
          "\x1b[30m" "\xBF" "\x1b[40m");           // ┐ in shadow
  Line(s, "\x1b[20C" "\x1b[37;47m" "\xB3" "      "  // │ and 6 blanks
          "\x1b[0;34;47m" + std::string(kCaption) +  // the caption in blue
          "        " "\x1b[1;30m" "\xB3" "\x1b[40m");  // 8 blanks, │ in shadow
  Line(s, "\x1b[20C" "\x1b[37;47m" "\xC0"          // └
          "\x1b[30m" + kRule34 + "\xD9" "\x1b[40m"); // ─ and ┘ in shadow
  BlankLine(s);
  Line(s, "\x1b[23C" "\x1b[33m" "Your Lucky Numbers For Today!");
  BlankLine(s);
  Line(s, "\x1b[29C" "\x1b[0;36m" "LOUISIANA LOTTERY");
  Line(s, "\x1b[29C" "\x1b[31m" + kRule17);
  BlankLine(s);
  Line(s, "\x1b[29C" "\x1b[1;37m" + LottoColumns(b.draw));
  BlankLine(s);
  Line(s, "\x1b[35C" "\x1b[36m" "PLAY 3");
  BlankLine(s);
  Line(s, "\x1b[36C" "\x1b[37m" + Play3Digits(b.draw));

  // Both answers leave the credit line at the same height only if "no" adds two blanks where "yes"
  // adds three lines less one; an answer that is neither adds nothing.
  if (IsNo(b.settings.WinningAnswer)) {
    BlankLine(s);
    BlankLine(s);
  } else if (IsYes(b.settings.WinningAnswer)) {
    BlankLine(s);
    Line(s, b.winningLine);
    BlankLine(s);
  }
  Line(s, "\x1b[18C" + std::string(kCreditText));
  Line(s, "\x1b[0m" "\x1b[255D");  // colours off, column 1
  if (IsYes(b.settings.PauseAnswer)) Line(s, Repeat(' ', 25) + "Press <ENTER> To Continue");
  // The trailer goes last, after the colour reset, and is left out when the lookup finds no
  // package.
  if (const BbsPackage* p = FindBbsPackage(b.settings.BbsType)) Line(s, p->trailer);
  return s;
}

void WriteAnsiScreen(const Bulletin& b) {
  AnnounceScreen("Writing Ansi Screen To:  ", b.settings.AnsiPath, b, "Ansi");
  WriteFileOrStop(b.settings.AnsiPath, BuildAnsiScreen(b).bytes, Flush::Contents, "WriteAnsiScreen");
}
