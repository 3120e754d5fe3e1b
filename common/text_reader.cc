/*
 * Steps a cursor through text in memory, line by line. Each read leaves the position after a line
 * end or at the end of the text, so calls made in file order pick up successive lines. Reading
 * past the end yields empty or zero values, not an error.
 */
#include "text_reader.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Moves past one line end: CR LF, LF or CR.
void SkipLineEnd(TextReader& r) {
  if (AtEnd(r)) return;
  if (r.bytes[r.pos] == '\r') {
    ++r.pos;
    if (!AtEnd(r) && r.bytes[r.pos] == '\n') ++r.pos;
  } else if (r.bytes[r.pos] == '\n') {
    ++r.pos;
  }
}

}  // namespace

bool AtEnd(const TextReader& r) { return r.pos >= r.bytes.size(); }

void SkipLine(TextReader& r) {
  while (!AtEnd(r) && !IsLineEnd(r.bytes[r.pos])) ++r.pos;
  SkipLineEnd(r);
}

std::string ReadTextLine(TextReader& r) {
  size_t start = r.pos;
  while (!AtEnd(r) && !IsLineEnd(r.bytes[r.pos])) ++r.pos;
  std::string text(r.bytes.substr(start, std::min(r.pos - start, kMaxText)));
  SkipLineEnd(r);
  return text;
}

char ReadCharLine(TextReader& r) {
  if (AtEnd(r)) return 0;
  char c = r.bytes[r.pos];
  SkipLine(r);
  return c;
}

NumberRead ReadIntegerLine(TextReader& r, int& value) {
  while (!AtEnd(r) && (IsBlank(r.bytes[r.pos]) || IsLineEnd(r.bytes[r.pos]))) ++r.pos;
  value = 0;
  if (AtEnd(r)) return NumberRead::Ok;

  size_t start = r.pos;
  while (!AtEnd(r) && !IsBlank(r.bytes[r.pos]) && !IsLineEnd(r.bytes[r.pos])) ++r.pos;
  // The skipping above stopped at a byte that is neither blank nor line end, so word is never
  // empty and word[0] exists.
  std::string_view word = r.bytes.substr(start, r.pos - start);
  SkipLine(r);

  bool negative = word[0] == '-';
  if (word[0] == '+' || word[0] == '-') word.remove_prefix(1);
  if (word.empty()) return NumberRead::NotANumber;
  long magnitude = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return NumberRead::NotANumber;
    magnitude = magnitude * 10 + (c - '0');
    // Checking after each digit keeps a long digit string from overflowing. 32768 passes here
    // because -32768 is valid; without the minus sign it is refused below.
    if (magnitude > 32768) return NumberRead::NotANumber;
  }
  long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > 32767) return NumberRead::NotANumber;
  value = static_cast<int>(signedValue);
  return NumberRead::Ok;
}
