/*
 * Judges a screen without being told which draw it should show. The draw is read back from fixed
 * places in the bytes, the screen is rebuilt from it with the builders of screens.h, and the two
 * must match byte for byte.
 */
#include "screen_check.h"

#include <cstdio>

#include "screens.h"

namespace {

struct Places {
  int lottoLine, play3Line;  // counted from 1
  size_t play3Column;        // counted from 0; the numbers end their line
};

Places PlacesOf(ScreenKind kind) {
  switch (kind) {
  case ScreenKind::Ansi: return {13, 17, 10};
  case ScreenKind::Ascii: return {11, 15, 36};
  case ScreenKind::Rip: return {5, 6, 7};
  }
  return {};
}

// Gives an empty string for a line that is absent or lacks its CR LF, so a screen cut off there
// fails the length test in DrawShown.
std::string LineAt(const std::string& bytes, int number) {
  size_t start = 0;
  for (int n = 1; n < number; ++n) {
    start = bytes.find("\r\n", start);
    if (start == std::string::npos) return {};
    start += 2;
  }
  size_t end = bytes.find("\r\n", start);
  return end == std::string::npos ? std::string() : bytes.substr(start, end - start);
}

// The draw the screen shows, read from where the writers put it.
bool DrawShown(ScreenKind kind, const std::string& bytes, Draw& d) {
  Places p = PlacesOf(kind);
  std::string lotto = LineAt(bytes, p.lottoLine), play3 = LineAt(bytes, p.play3Line);
  // Six two-digit numbers and five spaces make 17 characters, as in "04 09 15 22 31 40".
  if (lotto.size() < 17 || play3.size() < p.play3Column + 3) return false;
  if (std::sscanf(lotto.c_str() + lotto.size() - 17, "%2d %2d %2d %2d %2d %2d", &d.Lotto[0],
                  &d.Lotto[1], &d.Lotto[2], &d.Lotto[3], &d.Lotto[4], &d.Lotto[5]) != 6)
    return false;
  for (int k = 0; k < 3; ++k) d.Play3[k] = play3[p.play3Column + k] - '0';
  return true;
}

}  // namespace

bool IsCompleteScreen(ScreenKind kind, const std::string& bytes, const Settings& settings,
                      const std::string& winningLine) {
  Bulletin b;
  b.settings = settings;
  b.winningLine = winningLine;
  if (!DrawShown(kind, bytes, b.draw)) return false;
  switch (kind) {
  case ScreenKind::Ansi: return bytes == BuildAnsiScreen(b).bytes;
  case ScreenKind::Ascii: return bytes == BuildAsciiScreen(b).bytes;
  case ScreenKind::Rip: return bytes == BuildRipScreen(b).bytes;
  }
  return false;
}
