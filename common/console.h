// The console: the one module that owns the operator's terminal.
//
// Texts are CP437. On a terminal they are shown in colour and converted to
// UTF-8 under a UTF-8 locale; elsewhere (a log, a pipe, TERM unset or dumb,
// NO_COLOR set) they are written as plain text with no control sequences.
// Keys come from a terminal raw and unechoed, from the first question until
// the program ends; from a pipe or a file they are plain lines and bytes.
// The terminal is given back as it was found on every way out.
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

// Writing.
void ClearScreen();
void SetColour(int colour);
// Column and row count from 1; (1, 1) is the top left.
void MoveCursor(int column, int row);
// Writes text right-aligned in a field of width columns; never cuts it.
void PutText(std::string_view text, int width);
// Writes blanks spaces, then the text: how the dialogues place their texts.
void PutIndented(int blanks, std::string_view text);
// Writes a path's bytes unchanged: a file name, not CP437 text.
void PutPath(std::string_view bytes);
void PutNumber(long value, int width);
void EndLine();
// Ends the current line unless nothing has been written on it yet.
void StartLine();
void Tone(int frequency, int milliseconds);
// Writes bytes unchanged to descriptor fd (standard output, or another the
// BBS handed us), after everything written before them. False when that fails.
bool PutRaw(int fd, std::string_view bytes);

// Reading. Each is false when input ends or a read fails; errno is then 0
// at the end of input, else the read's error.

// Most characters AskLine and AskPathLine take; further printable keys are
// ignored.
constexpr size_t kMaxLine = 126;
// Most bytes AskPathLine takes: a line of "NUR14B.CFG".
constexpr size_t kMaxPathBytes = 255;

// Reads a line, echoed in the current colour: Backspace erases the last
// character, Esc all of them, Enter ends the text and the line. From a pipe,
// what the field takes of the next line.
bool AskLine(std::string& text);

// Likewise for a file name, kept as the terminal sends it (UTF-8 on a UTF-8
// terminal), whether or not CP437 has its characters; from a pipe, the
// line's bytes but the CR of a CR LF line end.
bool AskPathLine(std::string& path);

// Waits for one key and gives it unechoed: its CP437 character, or a code
// above 255 (keys.h) for a key without one. From a pipe, the next byte.
bool WaitKey(int& key);
