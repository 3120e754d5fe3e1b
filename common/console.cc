#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "cp437.h"
#include "keys.h"

namespace {

struct ConsoleState {
  bool started = false;
  bool styled = false;  // a terminal that takes control sequences
  bool utf8 = false;
  bool keyboard = false;  // standard input is a terminal
  // The one cursor position: the column where the next character lands on
  // the current line, counted on past the terminal's width as the line wraps,
  // and whether the last character took the terminal's last column, which
  // holds the cursor there until the next one goes to the next row.
  int column = 1;
  bool wrapHeld = false;
  int width = 80;  // the terminal's columns, as the line editor last read them
  std::string out;
  std::string keysAhead;  // bytes read but not yet decoded into a key
  // Read by the signal handlers.
  volatile sig_atomic_t coloured = 0;
  volatile sig_atomic_t rawWanted = 0;  // the dialogue has taken the keyboard
  volatile sig_atomic_t rawNow = 0;     // the terminal is in raw mode
  termios found{};
  termios raw{};
  char colourSeq[24] = {};
  volatile sig_atomic_t colourSeqLength = 0;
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

bool WriteOut(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void WriteQuietly(const char* data, size_t size) {
  ssize_t ignored = write(STDOUT_FILENO, data, size);
  (void)ignored;
}

bool Flush() {
  bool ok = WriteOut(STDOUT_FILENO, console.out.data(), console.out.size());
  console.out.clear();
  return ok;
}

// Puts the terminal back as it was found: attributes reset, its own mode.
// Safe to call more than once, and from a signal handler.
void Restore() {
  if (console.rawNow) {
    tcsetattr(STDIN_FILENO, TCSANOW, &console.found);
    console.rawNow = 0;
  }
  if (console.coloured) {
    static const char reset[] = "\x1b[0m";
    WriteQuietly(reset, sizeof reset - 1);
    console.coloured = 0;
  }
}

void SetRaw() {
  if (tcsetattr(STDIN_FILENO, TCSANOW, &console.raw) == 0) console.rawNow = 1;
}

void Catch(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// A signal the parent ignores (nohup, a background job of sh) stays ignored.
void CatchUnlessIgnored(int sig, void (*handler)(int)) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  Catch(sig, handler);
}

void RestoreAtExit() {
  Flush();
  Restore();
}

void RestoreAndDie(int sig) {
  Restore();
  Catch(sig, SIG_DFL);
  raise(sig);  // delivered once the handler returns, ending the program by sig
}

// SIGCONT: the shell may have put the terminal its own way while we slept.
void ResumeConsole(int) {
  int saved = errno;
  if (console.rawWanted) SetRaw();
  if (!console.coloured && console.colourSeqLength > 0) {
    WriteQuietly(console.colourSeq, static_cast<size_t>(console.colourSeqLength));
    console.coloured = 1;
  }
  errno = saved;
}

// SIGTSTP: give the shell its terminal back, then stop as usual.
void SuspendConsole(int sig) {
  int saved = errno;
  Restore();
  Catch(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // Continued, or never stopped: the kernel drops the stop of a process
  // group that no shell could resume.
  Catch(sig, SuspendConsole);
  ResumeConsole(SIGCONT);
  errno = saved;
}

void Emit(std::string_view text) {
  if (console.utf8) console.out += Cp437ToUtf8(text);
  else console.out += text;
}

bool ContinuesCharacter(unsigned char b) { return console.utf8 && b >= 0x80 && b <= 0xBF; }

// How many characters path bytes make: UTF-8 ones under a UTF-8 locale.
int CharacterCount(std::string_view bytes) {
  int n = 0;
  for (unsigned char b : bytes) n += !ContinuesCharacter(b);
  return n;
}

// The bytes of the last character of a path the editor took.
size_t LastCharacterSize(std::string_view path) {
  size_t n = 1;
  while (n < path.size() && ContinuesCharacter(static_cast<unsigned char>(path[path.size() - n]))) ++n;
  return n;
}

// Raw mode for the rest of the run: typed-ahead keys are then never echoed by
// the terminal between two questions.
void TakeKeyboard() {
  if (console.rawWanted || tcgetattr(STDIN_FILENO, &console.found) != 0) return;
  termios raw = console.found;
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z work
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  console.raw = raw;
  console.rawWanted = 1;
  SetRaw();
}

// One byte of standard input, or -1 with errno set (0 at the end of input).
int ReadByte() {
  unsigned char c;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = 0;
    return -1;
  }
}

// The next byte if one arrives within ms, else -1.
int ByteWithin(int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, ms)) < 0 && errno == EINTR) {
  }
  return n > 0 ? ReadByte() : -1;
}

// A key from the terminal and its bytes; bytes beyond it wait for the next
// call. False when input ended or failed.
bool ReadKey(KeyDecode& d, std::string& bytes) {
  std::string& ahead = console.keysAhead;
  for (;;) {
    d = DecodeKey(ahead, console.utf8, false);
    if (d.used == 0 && ahead.empty()) {
      int c = ReadByte();
      if (c < 0) return false;
      ahead += static_cast<char>(c);
      continue;
    }
    if (d.used == 0) {
      int c = ByteWithin(kEscapeWaitMs);
      if (c >= 0) {
        ahead += static_cast<char>(c);
        continue;
      }
      d = DecodeKey(ahead, console.utf8, true);
    }
    bytes.assign(ahead, 0, d.used);
    ahead.erase(0, d.used);
    return true;
  }
}

int TerminalColumns() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

// One character of an answer: CP437 text, or a path's bytes as typed.
void EchoCharacter(std::string_view c, bool path) {
  if (path) console.out += c;
  else Emit(c);
  console.wrapHeld = console.column % console.width == 0;
  ++console.column;
}

// Blanks the answer's last character and leaves the cursor on its place, on
// whichever row the terminal had wrapped it to.
void EraseCharacter() {
  int at = --console.column;
  if (!console.styled) {
    console.out += "\b \b";
    return;
  }
  // The row the cursor is on, counted from the line's first: a held wrap
  // keeps it on the row of the character before it.
  int cursorRow = (console.wrapHeld ? at - 1 : at) / console.width;
  int row = (at - 1) / console.width, col = (at - 1) % console.width + 1;
  char seq[24];
  if (cursorRow > row) {
    std::snprintf(seq, sizeof seq, "\x1b[%dA", cursorRow - row);
    console.out += seq;
  }
  std::snprintf(seq, sizeof seq, "\x1b[%dG", col);
  console.out += seq;
  console.out += ' ';
  console.out += seq;
  console.wrapHeld = false;
}

// What a field keeps of a line from a pipe or a file, taken a byte at a
// time so that a line of any length costs no more than the field.
struct PlainField {
  bool path = false;
  std::string text;
  int characters = 0;
  std::string key;  // a key's first bytes, for a text (a path keeps bytes as they come)
  bool full = false;
  bool endsInCr = false;
};

void KeepKey(PlainField& f, const KeyDecode& d) {
  if (IsTextKey(d.key)) f.text += static_cast<char>(d.key);
  f.full = f.text.size() == kMaxLine;
}

// A text takes the CP437 characters of the keys; a path, the bytes.
void TakePlainByte(PlainField& f, char c) {
  if (f.full) return;
  if (!f.path) {
    f.key += c;
    for (KeyDecode d; !f.full && (d = DecodeKey(f.key, console.utf8, false)).used > 0;) {
      KeepKey(f, d);
      f.key.erase(0, d.used);
    }
    // Only a cursor or function key runs this long, and it is dropped whole:
    // its first bytes stand for the rest.
    if (f.key.size() > 8) f.key.erase(3);
    return;
  }
  auto b = static_cast<unsigned char>(c);
  if (!ContinuesCharacter(b)) {
    size_t size = !console.utf8 || b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (f.characters == static_cast<int>(kMaxLine) || f.text.size() + size > kMaxPathBytes) {
      f.full = true;
      return;
    }
    ++f.characters;
  } else if (f.text.size() == kMaxPathBytes) {
    return;
  }
  f.text += c;
}

void FinishPlainField(PlainField& f) {
  while (!f.full && !f.key.empty()) {
    KeyDecode d = DecodeKey(f.key, console.utf8, true);
    KeepKey(f, d);
    f.key.erase(0, d.used);
  }
  // The CR of a CR LF line end, when the path kept the line's last byte.
  if (f.path && f.endsInCr && !f.full && !f.text.empty() && f.text.back() == '\r') f.text.pop_back();
}

// Feeds the next line of standard input, without its LF, to the field. A
// file that can seek is read in blocks, and the bytes after the line are
// given back, so that the next question (or the next program reading the
// same file) starts at the next line; a pipe is read a byte at a time for
// the same reason. A last line without its line end still counts. False
// when input ended before the line or a read failed.
bool ReadPlainLine(PlainField& f) {
  bool seekable = lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0;
  char block[4096];
  bool any = false;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, block, seekable ? sizeof block : 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = 0;
    if (n <= 0) return any && errno == 0;
    any = true;
    auto size = static_cast<size_t>(n);
    auto* end = static_cast<const char*>(std::memchr(block, '\n', size));
    size_t line = end ? static_cast<size_t>(end - block) : size;
    for (size_t i = 0; i < line; ++i) TakePlainByte(f, block[i]);
    if (line > 0) f.endsInCr = block[line - 1] == '\r';
    if (end) {
      if (seekable) lseek(STDIN_FILENO, -static_cast<off_t>(size - line - 1), SEEK_CUR);
      return true;
    }
  }
}

// A line from a pipe or a file: what its field takes of it, with no editing.
bool PlainLine(bool path, std::string& text) {
  Flush();
  PlainField field;
  field.path = path;
  if (!ReadPlainLine(field)) return false;
  FinishPlainField(field);
  if (path) PutPath(field.text);
  else PutText(field.text, 0);
  EndLine();
  text = field.text;
  return true;
}

// A line typed on the terminal, echoed as it is edited.
bool EditLine(bool path, std::string& text) {
  TakeKeyboard();
  console.width = TerminalColumns();
  console.wrapHeld = false;
  text.clear();
  size_t characters = 0;
  auto eraseLast = [&] {
    text.resize(text.size() - (path ? LastCharacterSize(text) : 1));
    --characters;
    EraseCharacter();
  };
  for (;;) {
    Flush();
    KeyDecode d;
    std::string bytes;
    if (!ReadKey(d, bytes)) return false;
    if (d.key == kKeyEnter) break;
    if (d.key == kKeyBackspace && !text.empty()) {
      eraseLast();
    } else if (d.key == kKeyEscape) {
      while (!text.empty()) eraseLast();
    } else if (path ? d.character && text.size() + bytes.size() <= kMaxPathBytes : IsTextKey(d.key)) {
      if (characters == kMaxLine) continue;
      if (!path) bytes.assign(1, static_cast<char>(d.key));
      text += bytes;
      ++characters;
      EchoCharacter(bytes, path);
    }
  }
  EndLine();
  return true;
}

}  // namespace

void ConsoleStart() {
  if (console.started) return;
  console.started = true;
  console.styled = TerminalTakesSequences();
  console.utf8 = LocaleIsUtf8();
  console.keyboard = isatty(STDIN_FILENO);
  std::atexit(RestoreAtExit);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) CatchUnlessIgnored(sig, RestoreAndDie);
  CatchUnlessIgnored(SIGTSTP, SuspendConsole);
  Catch(SIGCONT, ResumeConsole);
}

void ClearScreen() {
  if (console.styled) console.out += "\x1b[H\x1b[2J";
  console.column = 1;
  console.wrapHeld = false;
}

void SetColour(int colour) {
  if (!console.styled) return;
  int pc = colour % 16;
  int ansi = (pc < 8 ? 30 : 90) + kAnsiOfPc[pc % 8];
  char seq[sizeof console.colourSeq];
  int length = std::snprintf(seq, sizeof seq, "\x1b[%d;%dm", colour >= 16 ? 5 : 25, ansi);
  console.out += seq;
  console.coloured = 1;
  // Kept for a resume after Ctrl-Z, which has to set it again.
  console.colourSeqLength = 0;
  std::memcpy(console.colourSeq, seq, static_cast<size_t>(length) + 1);
  console.colourSeqLength = length;
}

void MoveCursor(int column, int row) {
  console.column = column;
  console.wrapHeld = false;
  if (!console.styled) return;
  char seq[24];
  std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, column);
  console.out += seq;
}

void PutText(std::string_view text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    console.out.append(static_cast<size_t>(width) - text.size(), ' ');
    console.column += width - static_cast<int>(text.size());
  }
  Emit(text);
  console.column += static_cast<int>(text.size());
}

void PutIndented(int blanks, std::string_view text) {
  PutText("", blanks);
  PutText(text, 0);
}

void PutPath(std::string_view bytes) {
  console.out += bytes;
  console.column += CharacterCount(bytes);
}

void PutNumber(long value, int width) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  PutText(digits, width);
}

void EndLine() {
  console.out += '\n';
  console.column = 1;
  console.wrapHeld = false;
}

void StartLine() {
  if (console.column != 1) EndLine();
}

void Tone(int, int) {
  // A terminal's bell is the speaker of today; pitch and length are its own.
  if (console.styled) console.out += '\a';
}

bool AskLine(std::string& text) {
  return console.keyboard ? EditLine(false, text) : PlainLine(false, text);
}

bool AskPathLine(std::string& path) {
  return console.keyboard ? EditLine(true, path) : PlainLine(true, path);
}

bool WaitKey(int& key) {
  if (!console.keyboard) {
    Flush();
    key = ReadByte();
    return key >= 0;
  }
  TakeKeyboard();
  Flush();
  KeyDecode d;
  std::string bytes;
  if (!ReadKey(d, bytes)) return false;
  key = d.key;
  return true;
}

bool PutRaw(int fd, std::string_view bytes) {
  if (!Flush()) return false;
  return WriteOut(fd, bytes.data(), bytes.size());
}
