#include "keys.h"

#include "cp437.h"

namespace {

constexpr unsigned char kEsc = 27;

bool Between(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

KeyDecode Need(bool complete, size_t have) {
  // A fragment that no further byte will finish is dropped whole.
  return complete ? KeyDecode{kKeyIgnored, have} : KeyDecode{kKeyIgnored, 0};
}

// ESC [ ... and ESC O ...: parameters and intermediates up to a final byte.
KeyDecode ControlSequence(std::string_view b, bool complete) {
  size_t i = 2;
  // The Linux console's F1 to F5 are ESC [ [ A to ESC [ [ E.
  if (b[1] == '[' && b.size() > 2 && b[2] == '[') i = 3;
  for (; i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[i]);
    if (Between(c, 0x40, 0x7E)) return {kKeyIgnored, i + 1};
    // Anything else ends a broken sequence; the byte starts the next key.
    if (!Between(c, 0x20, 0x3F)) return {kKeyIgnored, i};
  }
  return Need(complete, b.size());
}

KeyDecode Escape(std::string_view b, bool complete) {
  if (b.size() == 1) return complete ? KeyDecode{kKeyEscape, 1} : KeyDecode{kKeyIgnored, 0};
  auto next = static_cast<unsigned char>(b[1]);
  if (next == '[' || next == 'O') return ControlSequence(b, complete);
  // Alt with a key: xterm sends it as ESC and the key.
  if (Between(next, 0x20, 0x7F)) return {kKeyIgnored, 2};
  return {kKeyEscape, 1};
}

KeyDecode Utf8(std::string_view b, bool complete) {
  auto lead = static_cast<unsigned char>(b[0]);
  size_t length;
  char32_t cp, least;
  if (Between(lead, 0xC2, 0xDF)) length = 2, cp = lead & 0x1F, least = 0x80;
  else if (Between(lead, 0xE0, 0xEF)) length = 3, cp = lead & 0x0F, least = 0x800;
  else if (Between(lead, 0xF0, 0xF4)) length = 4, cp = lead & 0x07, least = 0x10000;
  else return {kKeyIgnored, 1};
  for (size_t i = 1; i < length; ++i) {
    if (i >= b.size()) return Need(complete, b.size());
    auto c = static_cast<unsigned char>(b[i]);
    if (!Between(c, 0x80, 0xBF)) return {kKeyIgnored, i};
    cp = cp << 6 | (c & 0x3F);
  }
  bool valid = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  int cp437 = valid ? UnicodeToCp437(cp) : -1;
  return {cp437 < 0 ? kKeyIgnored : cp437, length, valid && cp >= 0xA0};
}

}  // namespace

KeyDecode DecodeKey(std::string_view bytes, bool utf8, bool complete) {
  if (bytes.empty()) return {kKeyIgnored, 0};
  auto first = static_cast<unsigned char>(bytes[0]);
  switch (first) {
  case '\r':
  case '\n':
    return {kKeyEnter, 1};
  case '\b':
  case 127:
    return {kKeyBackspace, 1};
  case kEsc:
    return Escape(bytes, complete);
  }
  if (first >= 0x80 && utf8) return Utf8(bytes, complete);
  return {first, 1, IsTextKey(first)};
}

bool IsTextKey(int key) { return (key >= 32 && key < 127) || (key >= 128 && key <= 255); }
