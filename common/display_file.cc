/*
 * Appends lines to a screen's bytes in memory.
 */
#include "display_file.h"

void Line(DisplayText& screen, std::string_view pieces) {
  screen.bytes += pieces;
  screen.bytes += "\r\n";
}

void BlankLine(DisplayText& screen) { Line(screen, " "); }

// A negative n would become a huge count.
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }
