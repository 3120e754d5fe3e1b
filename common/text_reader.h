// Reading the lines of a DOS text file held in memory.
#pragma once

#include <string>
#include <string_view>

// Longest text a field takes; the rest of its line is skipped.
constexpr size_t kMaxText = 255;

// A cursor over text whose lines end with CR LF, LF or CR.
struct TextReader {
  std::string_view bytes;
  size_t pos = 0;
};

bool AtEnd(const TextReader& r);
// The line's text, cut to kMaxText; the reader moves past its line end.
std::string ReadTextLine(TextReader& r);
// Moves past the next line end (or to the end of the text).
void SkipLine(TextReader& r);
// The first byte of the line, or its line-end byte when empty; skips the rest.
// At the end of the text, 0.
char ReadCharLine(TextReader& r);

enum class NumberRead { Ok, NotANumber };
// Skips blanks and line ends, then reads a signed 16-bit decimal word and the
// rest of its line. At the end of the text the value is 0.
NumberRead ReadIntegerLine(TextReader& r, int& value);
