// Key decoding: the bytes a terminal sends for one key, to one key code.
#pragma once

#include <cstddef>
#include <string_view>

// Codes 0 to 255 are CP437 characters; named keys lie above, so they never
// equal a character a caller tests for.
enum KeyCode : int {
  kKeyEnter = 256,
  kKeyBackspace,
  kKeyEscape,
  // A cursor or function key, Alt with a key, a character CP437 lacks or a
  // broken sequence: read whole and taken as nothing.
  kKeyIgnored,
};

// How long to wait for the byte after an Esc before taking it as a lone Esc;
// a terminal sends the rest of a sequence at once, a hand takes far longer.
constexpr int kEscapeWaitMs = 50;

struct KeyDecode {
  int key = kKeyIgnored;
  size_t used = 0;  // bytes taken; 0 when the key needs more bytes
  // The bytes are one printable character, even one CP437 lacks: what a file
  // name may hold as typed.
  bool character = false;
};

// Decodes the first key in bytes. utf8: the terminal sends UTF-8, else CP437.
// complete: no more bytes are coming for this key, so a started key ends here
// (a lone Esc, or an ignored fragment); used is then never 0 for bytes.
KeyDecode DecodeKey(std::string_view bytes, bool utf8, bool complete);

// A key that AskLine takes into its text: a printable CP437 character.
bool IsTextKey(int key);
