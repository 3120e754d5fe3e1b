// The board the reliability tests run on, and telling a complete screen from
// a torn one.
#pragma once

#include <string>

#include "settings.h"

enum class ScreenKind { Ansi, Ascii, Rip };

// True when bytes are exactly the screen of some draw for these settings.
bool IsCompleteScreen(ScreenKind kind, const std::string& bytes, const Settings& settings,
                      const std::string& winningLine);

// A working directory's data files: screens at lucky.ans, lucky.asc and
// text/lucky.rip, with the winning numbers and BBS type 1.
extern const char kBoardConfig[];
extern const Settings kBoardSettings;
extern const char kBoardWinning[];
