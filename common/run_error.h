// The runtime-error report: one line on standard output, then exit.
#pragma once

#include <string>

// Kinds of file operation, for mapping errno onto the DOS error numbers.
enum class IoKind { Read, Create, Write };

// DOS error number for a failed operation of that kind.
int DosErrorNumber(int err, IoKind kind);

// The DOS number for "a number was expected and not found".
constexpr int kBadNumeric = 106;

// Prints "Runtime error NNN at ROUTINE (FILE)." and exits with status NNN.
[[noreturn]] void RunIoError(int number, const char* routine, const std::string& file);
