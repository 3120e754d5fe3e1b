#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "cp437.h"

namespace {

struct ConsoleState {
  bool started = false;
  bool styled = false;  // a terminal that takes control sequences
  bool utf8 = false;
  volatile sig_atomic_t coloured = 0;
  std::string out;
};

ConsoleState console;

// PC palette order to the ANSI colour numbers.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    return strcasestr(value, "UTF-8") || strcasestr(value, "UTF8");
  }
  return false;
}

bool TerminalTakesSequences() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && term && *term && std::strcmp(term, "dumb") != 0 &&
         !std::getenv("NO_COLOR");
}

bool WriteOut(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void RestoreAtExit() {
  ConsoleFlush();
  ConsoleRestore();
}

void RestoreAndDie(int sig) {
  ConsoleRestore();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

void Emit(std::string_view text) {
  if (console.utf8) console.out += Cp437ToUtf8(text);
  else console.out += text;
}

}  // namespace

void ConsoleStart() {
  if (console.started) return;
  console.started = true;
  console.styled = TerminalTakesSequences();
  console.utf8 = LocaleIsUtf8();
  std::atexit(RestoreAtExit);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, RestoreAndDie);
}

void ClearScreen() {
  if (console.styled) console.out += "\x1b[H\x1b[2J";
}

void SetColour(int colour) {
  if (!console.styled) return;
  int pc = colour % 16;
  int ansi = (pc < 8 ? 30 : 90) + kAnsiOfPc[pc % 8];
  char seq[32];
  std::snprintf(seq, sizeof seq, "\x1b[%d;%dm", colour >= 16 ? 5 : 25, ansi);
  console.out += seq;
  console.coloured = 1;
}

void MoveCursor(int column, int row) {
  if (!console.styled) return;
  char seq[24];
  std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, column);
  console.out += seq;
}

void PutText(std::string_view text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width))
    console.out.append(static_cast<size_t>(width) - text.size(), ' ');
  Emit(text);
}

void PutNumber(long value, int width) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  PutText(digits, width);
}

void EndLine() {
  console.out += '\n';
}

void Tone(int, int) {
  // A terminal's bell is the speaker of today; pitch and length are its own.
  if (console.styled) console.out += '\a';
}

bool PutRaw(std::string_view bytes) {
  if (!ConsoleFlush()) return false;
  return WriteOut(bytes.data(), bytes.size());
}

bool ConsoleFlush() {
  bool ok = WriteOut(console.out.data(), console.out.size());
  console.out.clear();
  return ok;
}

void ConsoleRestore() {
  if (console.coloured) {
    static const char reset[] = "\x1b[0m";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
    console.coloured = 0;
  }
}
