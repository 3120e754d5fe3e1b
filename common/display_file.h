// Building a display file: CP437 lines ended by CR LF, no end-of-file mark.
#pragma once

#include <string>
#include <string_view>

// The bytes of a display file, built line by line.
struct DisplayText {
  std::string bytes;
};

// Appends the pieces as one line and its CR LF.
void Line(DisplayText& screen, std::string_view pieces);
// A line that holds a single blank.
void BlankLine(DisplayText& screen);
// n copies of one byte, for rules and indents.
std::string Repeat(char c, int n);
