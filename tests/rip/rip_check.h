// A reader of RIPscrip 1.54 display files, for tests: it checks the few
// commands the caller-facing screen uses ("*", "1K", "Y", "1B", "1U", "W",
// "c", "@", "1M", "#"; any other is an error) and hands back what it found.
//
// How it reads the bytes:
// - Lines end with CR LF. A bare CR or LF inside a line, or a last line
//   without CR LF, is an error.
// - A line beginning "!" is a RIP line; it must go on with "|", and each "|"
//   opens a command: level digits, then the command character. Any other line
//   is raw text a RIP terminal would print; it goes to otherLines.
// - Line continuation, as 1.54 has it: a RIP line ending in an odd run of
//   "\" (so the last one is not escaped) goes on with the next line. The
//   checker does the same (drops that "\" and joins the next line on), and
//   reports it as an error, as the screen never means to split a line; a
//   literal "\" at the end of a line has to be written "\\". Errors in the
//   joined line carry the number of its first line.
// - Numbers are fixed-width MegaNums: base 36, digits 0-9 and A-Z (upper
//   case). A command must have exactly its digits before the next "|" or the
//   end of the line, save that 1.54 lets the last number of a command with no
//   text come short ("!|cA", "!|W0"; at least one digit). A command with a
//   text needs all its digits before the text. x and y of "@", "1U" and "1M"
//   must lie on the 640x350 screen.
// - A text runs to the next unescaped "|" or the end of the line. "\\", "\|"
//   and "\!" stand for "\", "|" and "!"; any other "\" escape, and a bare "!"
//   (1.54 has it escaped), is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RipText {
  int x = 0, y = 0;  // -1 where the digits were not a MegaNum
  std::string text;  // unescaped
  bool operator==(const RipText&) const = default;
};

struct RipReport {
  std::vector<std::string> errors;      // each "line N: ..."
  std::vector<RipText> texts;           // the "@" texts, in order (not one short of digits)
  std::vector<std::string> commands;    // command names ("*", "1B", ...), in order
  std::vector<std::string> otherLines;  // lines not beginning with "!"
  bool sawNoMore = false;               // a "#" was among the commands
};

RipReport CheckRipScreen(std::string_view bytes);
