// Any bytes as "WIN.DAT": the line is the first line, cut to 255, and
// survives a write and a read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "winning_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string line = ParseWinningLine(bytes);
  size_t end = bytes.find_first_of("\r\n");
  std::string_view first = bytes.substr(0, end);
  if (line != first.substr(0, 255)) std::abort();

  // Split the input into the four typed texts and check the round trip.
  size_t q = size / 4;
  WinningEntry e{std::string(first.substr(0, q)), "", "", std::string(first.substr(std::min(q, first.size())))};
  std::string written = FormatWinningLine(e);
  if (written.size() != 40 + e.day.size() + e.numbers.size()) std::abort();
  if (ParseWinningLine(written) != written.substr(0, 255)) std::abort();
  return 0;
}
