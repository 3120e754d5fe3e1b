// CP437, the character set of the programs' texts and files, and UTF-8.
#pragma once

#include <string>
#include <string_view>

// Appends the UTF-8 form of a Unicode code point.
void AppendUtf8(std::string& out, char32_t cp);

// The UTF-8 form of CP437 text.
std::string Cp437ToUtf8(std::string_view cp437);

// The CP437 byte for a Unicode code point, or -1 when CP437 has no such character.
int UnicodeToCp437(char32_t cp);
