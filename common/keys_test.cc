#include "keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
  const char* what;
  std::string bytes;
  bool utf8;
  bool complete;  // no further byte is coming
  int key;
  size_t used;  // 0: waits for more
  bool character = false;  // one printable character, kept in a path as typed
};

const KeyCase kCases[] = {
    // Characters stand for themselves.
    {"letter", "y", true, false, 'y', 1, true},
    {"digit, the rest is the next key", "3N", true, false, '3', 1, true},
    {"control byte", "\t", true, false, '\t', 1},
    // Enter and Backspace, either way a terminal sends them.
    {"Enter as CR", "\r", true, false, kKeyEnter, 1},
    {"Enter as LF", "\n", true, false, kKeyEnter, 1},
    {"Backspace as DEL", "\x7f", true, false, kKeyBackspace, 1},
    {"Backspace as BS", "\b", true, false, kKeyBackspace, 1},
    // Esc alone is a key only once no sequence can follow.
    {"Esc, more may come", "\x1b", true, false, kKeyIgnored, 0},
    {"Esc alone", "\x1b", true, true, kKeyEscape, 1},
    {"Esc then Esc", "\x1b\x1b", true, false, kKeyEscape, 1},
    {"Esc then Enter", "\x1b\r", true, false, kKeyEscape, 1},
    {"Alt with a letter", "\x1bx", true, false, kKeyIgnored, 2},
    // Cursor and function keys, read whole.
    {"cursor up", "\x1b[A", true, false, kKeyIgnored, 3},
    {"cursor left, application mode", "\x1bOD", true, false, kKeyIgnored, 3},
    {"F1", "\x1bOP", true, false, kKeyIgnored, 3},
    {"F5", "\x1b[15~", true, false, kKeyIgnored, 5},
    {"Shift-F1, modifier", "\x1b[1;2P", true, false, kKeyIgnored, 6},
    {"Linux console F1", "\x1b[[A", true, false, kKeyIgnored, 4},
    {"F5 followed by a letter", "\x1b[15~a", true, false, kKeyIgnored, 5},
    {"sequence half there", "\x1b[15", true, false, kKeyIgnored, 0},
    {"Linux console F1 half there", "\x1b[[", true, false, kKeyIgnored, 0},
    {"sequence cut short for good", "\x1b[15", true, true, kKeyIgnored, 4},
    {"sequence broken by Enter", "\x1b[1\r", true, false, kKeyIgnored, 3},
    // UTF-8 to CP437.
    {"e acute", "\xc3\xa9", true, false, 0x82, 2, true},
    {"medium shade", "\xe2\x96\x92", true, false, 0xB1, 3, true},
    {"euro sign, not in CP437", "\xe2\x82\xac", true, false, kKeyIgnored, 3, true},
    {"emoji, not in CP437", "\xf0\x9f\x98\x80", true, false, kKeyIgnored, 4, true},
    {"UTF-8 half there", "\xe2\x96", true, false, kKeyIgnored, 0},
    {"UTF-8 cut short for good", "\xe2\x96", true, true, kKeyIgnored, 2},
    {"stray continuation byte", "\xa9", true, false, kKeyIgnored, 1},
    {"lead byte then a letter", "\xc3z", true, false, kKeyIgnored, 1},
    {"overlong slash", "\xe0\x80\xaf", true, false, kKeyIgnored, 3},
    {"UTF-16 surrogate", "\xed\xa0\x80", true, false, kKeyIgnored, 3},
    {"C1 control", "\xc2\x85", true, false, kKeyIgnored, 2},
    {"no-break space", "\xc2\xa0", true, false, 0xFF, 2, true},
    // A CP437 terminal sends the byte itself.
    {"CP437 byte", "\x82", false, false, 0x82, 1, true},
};

TEST(DecodeKey, TableOfByteStrings) {
  for (const KeyCase& c : kCases) {
    KeyDecode d = DecodeKey(c.bytes, c.utf8, c.complete);
    EXPECT_EQ(d.key, c.key) << c.what;
    EXPECT_EQ(d.used, c.used) << c.what;
    EXPECT_EQ(d.character, c.character) << c.what;
  }
}

}  // namespace
