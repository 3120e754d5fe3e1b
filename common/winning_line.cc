#include "winning_line.h"

#include "find_file.h"
#include "read_file.h"
#include "text_reader.h"
#include "write_file.h"

std::string FormatWinningLine(const WinningEntry& e) {
  return "   Winning Numbers For Saturday " + e.day + " " + e.month + " " + e.year +
         " Are: " + e.numbers;
}

std::string ParseWinningLine(std::string_view bytes) {
  TextReader r{bytes};
  return ReadTextLine(r);
}

std::string LoadWinningLine(const std::string& name) {
  // The line is cut at kMaxText, so nothing past it is ever read.
  return ParseWinningLine(ReadFileOrStop(name, kMaxText, "LoadWinningLine"));
}

void SaveWinningLine(const WinningEntry& entry) {
  // The directory must never hold two case-variants of the file.
  std::string found = FindIgnoringCase(".", kWinningName, "SaveWinningLine");
  WriteFileOrStop(found.empty() ? kWinningNewName : found, FormatWinningLine(entry),
                  Flush::ContentsAndName, "SaveWinningLine");
}
