#include "display_file.h"

#include <cerrno>
#include <cstdio>

#include "console.h"
#include "replace_file.h"
#include "run_error.h"

void Line(DisplayText& screen, std::string_view pieces) {
  screen.bytes += pieces;
  screen.bytes += "\r\n";
  ++screen.lines;
}

void BlankLine(DisplayText& screen) { Line(screen, " "); }

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::string Number2(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d", value);
  return text;
}

void WriteDisplayFile(const std::string& path, const DisplayText& screen, const char* routine) {
  if (path.empty()) {
    if (!PutRaw(screen.bytes)) RunIoError(DosErrorNumber(errno, IoKind::Write), routine, "standard output");
    return;
  }
  ReplaceFailure failed = ReplaceFile(path, screen.bytes, Durability::Cached);
  if (failed.err)
    RunIoError(DosErrorNumber(failed.err, failed.creating ? IoKind::Create : IoKind::Write),
               routine, path);
}
