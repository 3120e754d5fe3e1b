#include "winning_line.h"

#include "find_file.h"
#include "read_file.h"
#include "replace_file.h"
#include "run_error.h"
#include "text_reader.h"

const char kWinningName[] = "WIN.DAT";
const char kWinningNewName[] = "Win.Dat";

std::string FormatWinningLine(const WinningEntry& e) {
  return "   Winning Numbers For Saturday " + e.day + " " + e.month + " " + e.year +
         " Are: " + e.numbers;
}

std::string ParseWinningLine(std::string_view bytes) {
  TextReader r{bytes};
  return ReadTextLine(r);
}

std::string LoadWinningLine() {
  std::string found = FindIgnoringCase(".", kWinningName);
  std::string name = found.empty() ? kWinningName : found;
  std::string bytes;
  ReadFailure failed = ReadWholeFile(name, bytes);
  if (failed.err) RunIoError(DosErrorNumber(failed.err, IoKind::Read), "LoadWinningLine", name);
  return ParseWinningLine(bytes);
}

void SaveWinningLine(const WinningEntry& entry) {
  // The directory must never hold two case-variants of the file.
  std::string found = FindIgnoringCase(".", kWinningName);
  std::string name = found.empty() ? kWinningNewName : found;
  ReplaceFailure failed = ReplaceFile(name, FormatWinningLine(entry), Durability::Synced);
  if (failed.err)
    RunIoError(DosErrorNumber(failed.err, failed.creating ? IoKind::Create : IoKind::Write),
               "SaveWinningLine", name);
}
