// Any bytes as "NUR14B.CFG": loaded with sane fields, or refused only when
// the number line holds something that is not a 16-bit decimal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings.h"

namespace {

bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where line 5 begins: after four line ends (CR LF, LF or CR).
size_t AfterFourLines(std::string_view b) {
  size_t pos = 0;
  for (int line = 0; line < 4 && pos < b.size(); ++line) {
    while (pos < b.size() && b[pos] != '\r' && b[pos] != '\n') ++pos;
    if (pos < b.size() && b[pos] == '\r' && pos + 1 < b.size() && b[pos + 1] == '\n') ++pos;
    if (pos < b.size()) ++pos;
  }
  return pos;
}

// The first word from there is a number that fits, or there is none.
bool NumberWordIsValid(std::string_view b) {
  size_t pos = AfterFourLines(b);
  while (pos < b.size() && IsBlankOrLineEnd(b[pos])) ++pos;
  if (pos >= b.size()) return true;
  size_t end = pos;
  while (end < b.size() && !IsBlankOrLineEnd(b[end])) ++end;
  std::string word(b.substr(pos, end - pos));
  size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  size_t significant = word.find_first_not_of('0', digits);
  if (significant != std::string::npos && word.size() - significant > 6) return false;
  long value = std::strtol(word.c_str(), nullptr, 10);
  return value >= -32768 && value <= 32767;
}

bool SaneText(const std::string& t) {
  return t.size() <= 255 && t.find('\r') == std::string::npos && t.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Settings s;
  bool loaded = ParseSettings(bytes, s);
  if (loaded != NumberWordIsValid(bytes)) std::abort();
  if (!loaded) return 0;
  if (!SaneText(s.AnsiPath) || !SaneText(s.AsciiPath) || !SaneText(s.RipPath) || !SaneText(s.WinningAnswer))
    std::abort();
  if (s.BbsType < -32768 || s.BbsType > 32767) std::abort();

  // What is written back reads back the same, line ends aside.
  if (s.PauseAnswer == '\r' || s.PauseAnswer == '\n' || s.PauseAnswer == 0) return 0;
  Settings back;
  if (!ParseSettings(FormatSettings(s), back)) std::abort();
  if (back.AnsiPath != s.AnsiPath || back.AsciiPath != s.AsciiPath || back.RipPath != s.RipPath ||
      back.PauseAnswer != s.PauseAnswer || back.BbsType != s.BbsType)
    std::abort();
  if (!s.WinningAnswer.empty() && back.WinningAnswer != s.WinningAnswer) std::abort();
  return 0;
}
