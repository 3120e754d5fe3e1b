/*
 * Turns a failed console read into the end of the program, so a caller that gets control back has
 * an answer; the title goes out through the console's colour and text calls.
 */
#include "dialog.h"

#include <cerrno>
#include <string>

#include "console.h"
#include "run_error.h"

namespace {

// DOS error 100, a read fault: what input that ends while a question waits gives.
constexpr int kInputEnded = 100;

[[noreturn]] void InputFailed(const char* routine) {
  // errno must still be as the console call left it: 0 means input ended and gives 100.
  int number = errno ? DosErrorNumber(errno, IoKind::Read) : kInputEnded;
  RunIoError(number, routine, "standard input");
}

void ShowRule() {
  SetColour(kRed);
  PutIndented(23, std::string(25, '\xC4'));
  EndLine();
}

}  // namespace

void ShowTitle() {
  ShowRule();
  SetColour(kCyan);
  PutIndented(23, "NUMBRELLA v1.4 bETA");
  EndLine();
  ShowRule();
}

std::string AskLineOrStop() {
  std::string text;
  if (!AskLine(text)) InputFailed("AskLine");
  return text;
}

std::string AskPathLineOrStop() {
  std::string path;
  if (!AskPathLine(path)) InputFailed("AskLine");
  return path;
}

int WaitKeyOrStop() {
  int key;
  if (!WaitKey(key)) InputFailed("WaitKey");
  return key;
}
