// The console: the one module that owns the operator's terminal.
//
// Texts are CP437. On a terminal they are shown in colour and converted to
// UTF-8 under a UTF-8 locale; elsewhere (a log, a pipe, TERM unset or dumb,
// NO_COLOR set) they are written as plain text with no control sequences.
#pragma once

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
void PutNumber(long value, int width);
void EndLine();
void Tone(int frequency, int milliseconds);

// Writes bytes to standard output unchanged. False when that fails.
bool PutRaw(std::string_view bytes);

// Sends buffered output on. False when standard output fails.
bool ConsoleFlush();

// Puts the terminal back as it was found: attributes reset, cooked mode.
// Safe to call more than once, and from a signal handler.
void ConsoleRestore();
