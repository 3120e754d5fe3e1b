// The console: the one module that owns the operator's terminal.
//
// Texts are CP437. On a terminal they are shown in colour and converted to
// UTF-8 under a UTF-8 locale; elsewhere (a log, a pipe, TERM unset or dumb,
// NO_COLOR set) they are written as plain text with no control sequences.
// Keys come from a terminal raw and unechoed, from the first question until
// the program ends; from a pipe or a file they are plain lines and bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Colours of the PC text palette; 16 and up blink.
enum Colour : int {
  kBlue = 1,
  kCyan = 3,
  kRed = 4,
  kLightBlue = 9,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
  kBlinkingYellow = 30,
  kBlinkingWhite = 31,
};

// Decides how output is shown and arranges for the terminal to be restored
// on every way out. Call first.
void ConsoleStart();

void ClearScreen();
void SetColour(int colour);
// Column and row count from 1; (1, 1) is the top left.
void MoveCursor(int column, int row);
// Writes text right-aligned in a field of width columns; never cuts it.
void PutText(std::string_view text, int width);
// Writes a path's bytes unchanged: a file name, not CP437 text.
void PutPath(std::string_view bytes);
void PutNumber(long value, int width);
void EndLine();
// Ends the current line unless nothing has been written on it yet.
void StartLine();
void Tone(int frequency, int milliseconds);

// Most characters AskLine and AskPathLine take; further printable keys are
// ignored.
constexpr size_t kMaxLine = 126;
// Most bytes AskPathLine takes: a line of "NUR14B.CFG".
constexpr size_t kMaxPathBytes = 255;

// Reads a line, echoed in the current colour: Backspace erases the last
// character, Esc all of them, Enter ends the text and the line. From a pipe,
// the characters of the next line. End of input stops the program (RunIoError).
std::string AskLine();

// Likewise for a file name, kept as the terminal sends it (UTF-8 on a UTF-8
// terminal), whether or not CP437 has its characters; from a pipe, the
// line's bytes but the CR of a CR LF line end.
std::string AskPathLine();

// Waits for one key and returns it unechoed: its CP437 character, or a code
// above 255 (keys.h) for a key without one. From a pipe, the next byte.
// End of input stops the program (RunIoError).
int WaitKey();

// Writes bytes to standard output unchanged. False when that fails.
bool PutRaw(std::string_view bytes);

// Sends buffered output on. False when standard output fails.
bool ConsoleFlush();

// Puts the terminal back as it was found: attributes reset, its own mode.
// Safe to call more than once, and from a signal handler.
void ConsoleRestore();
