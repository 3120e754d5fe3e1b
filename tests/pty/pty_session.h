// Test harness: runs a program on a pseudo-terminal and reads its screen
// back through libvterm. Rows and columns are 1-based (top-left is 1,1).
// Every wait is bounded by its timeout; nothing here blocks indefinitely.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct VTerm;

// One session owns one child, one master fd and one VTerm. Do not copy it:
// the copies would share (and double-free) those resources.
struct PtySession {
  int masterFd = -1;
  pid_t pid = -1;
  VTerm* vt = nullptr;
  int rows = 0;
  int cols = 0;
  int bells = 0;           // BEL characters seen by the emulator
  long bytesRead = 0;      // program output fed to the emulator so far
  bool eof = false;        // master reported EOF/EIO: no slave fd is open
  bool reaped = false;     // child collected by waitpid
  int exitStatus = -1;     // valid once reaped (see WaitExit)
};

// What the tests read of a cell: its character and the colour it is drawn in.
struct CellInfo {
  std::string text = " ";  // UTF-8; " " if empty
  int fg = -1;             // palette index 0..15, -1 default
  bool blink = false;
};

struct CursorPos {
  int row = 0;
  int col = 0;
};

// Forks argv[0] (PATH lookup) on a new rows x cols pty whose termios is the
// kernel's cooked default. The child inherits our environment with
// TERM=xterm-256color, LANG=C.UTF-8, LC_ALL=C.UTF-8 and no COLUMNS/LINES,
// then extraEnv on top: "NAME=VALUE" sets, a bare "NAME" unsets. An empty
// cwd keeps ours. False if the fork itself failed; an exec failure shows up
// as exit status 127.
bool StartPty(PtySession& s, const std::vector<std::string>& argv,
              const std::string& cwd, const std::vector<std::string>& extraEnv,
              int rows = 25, int cols = 80);

// Writes bytes to the program's keyboard, reading its output meanwhile so a
// chatty child cannot deadlock us. False if not all bytes went out in time.
bool SendKeys(PtySession& s, std::string_view bytes);

// Feeds whatever output arrives during the next ms milliseconds to the screen.
void Pump(PtySession& s, int ms);

// Pump until the text is on the screen (within one row), or time out.
bool WaitForText(PtySession& s, std::string_view utf8Text, int timeoutMs);
bool WaitForRowText(PtySession& s, int row, std::string_view utf8Text, int timeoutMs);
bool WaitForCursor(PtySession& s, int row, int col, int timeoutMs);

std::string RowText(const PtySession& s, int row);  // trailing blanks trimmed
std::string ScreenText(const PtySession& s);        // all rows, '\n'-separated, for failure messages
CellInfo Cell(const PtySession& s, int row, int col);
CursorPos Cursor(const PtySession& s);
int Bells(const PtySession& s);

// Drains output and reaps the child. Returns its exit status, 128+signal if
// a signal killed it, or -1 on timeout (the child is then killed and reaped).
// Once reaped, later calls return the same value.
int WaitExit(PtySession& s, int timeoutMs);

// The pty's current termios (works after the child exited, until StopPty).
bool MasterTermios(const PtySession& s, termios& out);

void SignalChild(PtySession& s, int sig);

// Kills the child's process group (including anything it left running in
// the background) and frees everything.
// Safe to call more than once.
void StopPty(PtySession& s);
