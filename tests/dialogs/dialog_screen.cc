/*
 * Drives a program on a pseudo-terminal and reads its screen back cell by cell. After StartDialog,
 * TypeAt sends each answer only once the cursor has reached its place, which keeps the test in
 * step with the program. CheckPiece then compares text, colour and blinking, and TerminalRestored
 * looks at the terminal's modes. The state between calls is in the PtySession passed in.
 */
#include "dialog_screen.h"

#include <cstdio>

namespace {

// A PC colour as the terminal's palette numbers it.
int PaletteIndex(int pc) {
  // PC colours have blue as 1 and red as 4, the terminal the reverse. Blinking yellow, 30, gives 3
  // + 8 = 11; the blink itself is compared apart.
  constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pc % 8] + (pc % 16 >= 8 ? 8 : 0);
}

// Expects the first byte of a character, not a continuation byte.
size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string CheckPiece(const PtySession& s, const Piece& p) {
  std::string shown, wrong;
  int col = p.col;
  // i counts bytes and col counts cells, so a three-byte box character still moves one column.
  for (size_t i = 0; i < p.text.size(); ++col) {
    size_t n = Utf8Length(static_cast<unsigned char>(p.text[i]));
    CellInfo cell = Cell(s, p.row, col);
    shown += cell.text;
    if (cell.text != p.text.substr(i, n) || cell.fg != PaletteIndex(p.colour) ||
        cell.blink != (p.colour >= 16)) {
      char where[96];
      std::snprintf(where, sizeof where, " [column %d: fg %d blink %d]", col, cell.fg, cell.blink);
      wrong += where;
    }
    i += n;
  }
  if (wrong.empty()) return "";
  char head[64];
  std::snprintf(head, sizeof head, "row %d column %d colour %d: ", p.row, p.col, p.colour);
  return head + std::string("\"") + shown + "\" where \"" + p.text + "\" was due" + wrong;
}

std::string Indented(int blanks, std::string_view text) {
  return std::string(static_cast<size_t>(blanks), ' ') + std::string(text);
}

bool StartDialog(PtySession& s, const std::string& program, const std::string& dir) {
  return StartPty(s, {program}, dir, {});
}

::testing::AssertionResult TypeAt(PtySession& s, int row, int col, const std::string& keys) {
  if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "after a failure";
  if (!WaitForCursor(s, row, col, kTimeoutMs)) {
    CursorPos at = Cursor(s);
    return ::testing::AssertionFailure() << "the cursor waits at " << at.row << "," << at.col << ", not "
                                         << row << "," << col << "\n"
                                         << ScreenText(s);
  }
  if (!SendKeys(s, keys)) return ::testing::AssertionFailure() << "the keys did not go out";
  return ::testing::AssertionSuccess();
}

bool TerminalRestored(const PtySession& s) {
  termios t{};
  // A failed read of the modes counts as not restored.
  return MasterTermios(s, t) && (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_iflag & ICRNL);
}
