/*
 * Checks a RIPscrip screen and gathers errors, command names, placed texts and non-RIP lines in
 * one RipReport. The bytes are split into lines, continued lines are joined, and each RIP line is
 * cut into commands at its bars. Each command is then looked up in a table of rules that gives its
 * argument widths and says whether a text follows. A fault is recorded and checking goes on, so
 * one report can hold several.
 */
#include "rip_check.h"

#include <cstddef>
#include <span>
#include <utility>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

// Picks the screen limit a number is held to; with kNone only its digits are checked.
enum class Axis { kNone, kX, kY };

struct Field {
  std::string_view name;
  int width;  // MegaNum digits
  Axis axis;
};

struct CommandRule {
  std::string_view name;  // level digits and command character
  std::span<const Field> fields;
  bool text;  // a text follows the fields
};

// The argument widths, as RIPscrip 1.54 lists them for each command.
constexpr Field kWriteMode[] = {{"mode", 2, Axis::kNone}};
constexpr Field kColor[] = {{"color", 2, Axis::kNone}};
constexpr Field kFontStyle[] = {{"font", 2, Axis::kNone},
                                {"direction", 2, Axis::kNone},
                                {"size", 2, Axis::kNone},
                                {"res", 2, Axis::kNone}};
constexpr Field kButtonStyle[] = {
    {"wid", 2, Axis::kNone},       {"hgt", 2, Axis::kNone},        {"orient", 2, Axis::kNone},
    {"flags", 4, Axis::kNone},     {"bevsize", 2, Axis::kNone},    {"dfore", 2, Axis::kNone},
    {"dback", 2, Axis::kNone},     {"bright", 2, Axis::kNone},     {"dark", 2, Axis::kNone},
    {"surface", 2, Axis::kNone},   {"grp_no", 2, Axis::kNone},     {"flags2", 2, Axis::kNone},
    {"uline_col", 2, Axis::kNone}, {"corner_col", 2, Axis::kNone}, {"res", 6, Axis::kNone}};
constexpr Field kTextXY[] = {{"x", 2, Axis::kX}, {"y", 2, Axis::kY}};
constexpr Field kButton[] = {{"x0", 2, Axis::kX},        {"y0", 2, Axis::kY},
                             {"x1", 2, Axis::kX},        {"y1", 2, Axis::kY},
                             {"hotkey", 2, Axis::kNone}, {"flags", 1, Axis::kNone},
                             {"res", 1, Axis::kNone}};
constexpr Field kMouse[] = {{"num", 2, Axis::kNone}, {"x0", 2, Axis::kX},
                            {"y0", 2, Axis::kY},     {"x1", 2, Axis::kX},
                            {"y1", 2, Axis::kY},     {"clk", 1, Axis::kNone},
                            {"clr", 1, Axis::kNone}, {"res", 5, Axis::kNone}};

// Names are matched whole and by case, level digits included, so "1K" and "K" are different
// commands. A command missing here is reported as unknown.
constexpr CommandRule kRules[] = {
    {"*", {}, false},
    {"1K", {}, false},
    {"#", {}, false},
    {"W", kWriteMode, false},
    {"c", kColor, false},
    {"Y", kFontStyle, false},
    {"1B", kButtonStyle, false},
    {"@", kTextXY, true},
    {"1U", kButton, true},
    {"1M", kMouse, true},
};

void Fail(RipReport& report, int line, const std::string& message) {
  report.errors.push_back("line " + std::to_string(line) + ": " + message);
}

const CommandRule* FindRule(std::string_view name) {
  for (const CommandRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

int Width(const CommandRule& rule) {
  int width = 0;
  for (const Field& field : rule.fields) width += field.width;
  return width;
}

// 1.54 lets a command's last number come with fewer digits ("!|cA" is its own
// example); where a text follows, every number keeps its width.
int ShortestWidth(const CommandRule& rule) {
  // The four two-digit numbers of "Y" make 8 digits, so 7 are enough: 8 - 2 + 1. The test for no
  // fields must come first, because back() on an empty span is undefined.
  if (rule.text || rule.fields.empty()) return Width(rule);
  return Width(rule) - rule.fields.back().width + 1;
}

std::string WidthWords(const CommandRule& rule) {
  std::string words = std::to_string(Width(rule)) + " MegaNum digits";
  if (rule.text) return words + " before its text";
  if (ShortestWidth(rule) < Width(rule)) {
    words += " (at least " + std::to_string(ShortestWidth(rule)) + ")";
  }
  return words;
}

// "|" and a command's name. Built by appending: GCC 12 at -O3 warns
// (-Wrestrict, falsely) on "|" + std::string(name), which inserts in front.
std::string Bar(std::string_view name) {
  std::string text = "|";
  text += name;
  return text;
}

// Lowercase letters are not digits here, so they give -1.
int MegaDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// The value of the digits, or -1 if one is not a MegaNum digit.
long MegaNum(std::string_view digits) {
  long value = 0;
  for (char c : digits) {
    int digit = MegaDigit(c);
    if (digit < 0) return -1;
    // For example "HR" is 17 * 36 + 27 = 639, the last x on the screen, and "9P" is 9 * 36 + 25 =
    // 349, the last y.
    value = value * 36 + digit;
  }
  return value;
}

// Checks each field; returns their values (-1 for a bad one).
std::vector<long> CheckFields(const CommandRule& rule, std::string_view digits, int line,
                              RipReport& report) {
  std::vector<long> values;
  std::size_t at = 0;
  for (const Field& field : rule.fields) {
    // The caller has already checked the length, so at never passes the end. A shortened last
    // number just gives a shorter part, since substr stops at the end.
    std::string_view part = digits.substr(at, field.width);
    at += field.width;
    std::string where = Bar(rule.name) + " " + std::string(field.name) + " '" +
                        std::string(part) + "'";
    long value = MegaNum(part);
    // Bad values are kept too, so that values[i] still belongs to field i.
    values.push_back(value);
    if (value < 0) {
      Fail(report, line, where + " is not a MegaNum (digits 0-9, A-Z)");
    } else if (field.axis == Axis::kX && value >= kScreenWidth) {
      Fail(report, line, where + " = x " + std::to_string(value) + ", off the screen (x 0..639)");
    } else if (field.axis == Axis::kY && value >= kScreenHeight) {
      Fail(report, line, where + " = y " + std::to_string(value) + ", off the screen (y 0..349)");
    }
  }
  return values;
}

// Where the command's arguments end: at the next "|" not escaped by "\".
std::size_t ArgumentsEnd(std::string_view line, std::size_t from) {
  // A backslash takes the next character with it, so "\|" does not end the arguments.
  std::size_t at = from;
  while (at < line.size() && line[at] != '|') at += line[at] == '\\' ? 2 : 1;
  // A backslash as the very last character steps one past the end, hence the clamp.
  return at < line.size() ? at : line.size();
}

std::string Unescape(std::string_view raw, std::string_view command, int line, RipReport& report) {
  std::string text;
  for (std::size_t at = 0; at < raw.size(); ++at) {
    char c = raw[at];
    // A lone backslash at the end has nothing to escape and is kept as plain text.
    if (c == '\\' && at + 1 < raw.size()) {
      char next = raw[++at];
      if (next != '\\' && next != '|' && next != '!') {
        Fail(report, line,
             "bad escape '\\" + std::string(1, next) + "' in the text of |" + std::string(command));
        // An unknown escape keeps its backslash, so the reported text shows both characters.
        text += c;
      }
      text += next;
    } else {
      if (c == '!') {
        Fail(report, line, "unescaped '!' in the text of |" + std::string(command));
      }
      text += c;
    }
  }
  return text;
}

void CheckCommand(std::string_view name, std::string_view args, int line, RipReport& report) {
  // Recorded before the lookup, so unknown and badly formed commands appear in the list too, in
  // screen order.
  report.commands.emplace_back(name);
  const CommandRule* rule = FindRule(name);
  if (rule == nullptr) {
    Fail(report, line, "unknown command |" + std::string(name));
    return;
  }
  if (name == "#") report.sawNoMore = true;
  const int width = Width(*rule);
  const int got = static_cast<int>(args.size());
  // With a text there is only a minimum, as whatever follows the numbers belongs to the text.
  // Otherwise the count must lie between the shortest and full widths: "c" takes 1 or 2 digits.
  if (rule->text ? got < width : (got < ShortestWidth(*rule) || got > width)) {
    Fail(report, line,
         Bar(name) + " takes " + WidthWords(*rule) + ", has " + std::to_string(got));
    return;
  }
  std::vector<long> values = CheckFields(*rule, args.substr(0, width), line, report);
  if (!rule->text) return;
  // Run for each command with a text, to check its escapes, although only the text of "@" is kept.
  std::string text = Unescape(args.substr(width), name, line, report);
  if (name == "@") {
    report.texts.push_back(
        {static_cast<int>(values[0]), static_cast<int>(values[1]), std::move(text)});
  }
}

// One RIP line, continuations already joined; it begins with "!".
void CheckRipLine(std::string_view line, int number, RipReport& report) {
  if (line.size() < 2 || line[1] != '|') {
    Fail(report, number, "begins with '!' but not with \"!|\"");
    return;
  }
  std::size_t at = 1;  // on the "|" opening a command
  while (at < line.size()) {
    // The name is any level digits plus one more character: "|1K" gives "1K" with no arguments,
    // while "|c0F" gives "c" with "0F".
    std::size_t start = at + 1;
    std::size_t end = start;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end == line.size() || line[end] == '|') {
      Fail(report, number,
           "'|" + std::string(line.substr(start, end - start)) + "' has no command character");
      // Resumes at the next bar or the end, so one nameless command does not hide those after it.
      at = end;
      continue;
    }
    ++end;  // the command character
    std::size_t argsEnd = ArgumentsEnd(line, end);
    CheckCommand(line.substr(start, end - start), line.substr(end, argsEnd - end), number, report);
    at = argsEnd;
  }
}

struct Line {
  int number;
  std::string_view text;
};

// Splits at CR LF, numbering from 1.
std::vector<Line> SplitLines(std::string_view bytes, RipReport& report) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int number = static_cast<int>(lines.size()) + 1;
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string_view::npos) {
      Fail(report, number, "the last line is not ended by CR LF");
      // The unfinished line is still returned and checked. A final CR LF adds no empty line, since
      // the loop stops at the end of the bytes.
      end = bytes.size();
    }
    std::string_view text = bytes.substr(at, end - at);
    if (text.find_first_of("\r\n") != std::string_view::npos) {
      Fail(report, number, "bare CR or LF inside the line (lines end with CR LF)");
    }
    lines.push_back({number, text});
    at = end + 2;
  }
  return lines;
}

// Backslashes pair up from the left, so only an odd run leaves one over: two are a literal
// backslash, three are a literal one and a continuation.
bool EndsInContinuation(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && text[text.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

}  // namespace

RipReport CheckRipScreen(std::string_view bytes) {
  RipReport report;
  std::vector<Line> lines = SplitLines(bytes, report);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& first = lines[i];
    if (!first.text.starts_with('!')) {
      report.otherLines.emplace_back(first.text);
      continue;
    }
    std::string joined(first.text);
    // As a 1.54 terminal would: drop the "\" and read on into the next line.
    while (EndsInContinuation(joined)) {
      // Names the line that holds the backslash, while faults found in the joined text are
      // reported under its first line.
      const int number = lines[i].number;
      Fail(report, number,
           "ends in an unescaped '\\', a line continuation (write \"\\\\\" for a "
           "literal backslash)");
      joined.pop_back();
      // The last line has nothing to join, so it is checked without its backslash.
      if (i + 1 == lines.size()) break;
      // Advancing i here uses up the joined line, so the outer loop does not check it again by
      // itself.
      joined += lines[++i].text;
    }
    CheckRipLine(joined, first.number, report);
  }
  return report;
}
