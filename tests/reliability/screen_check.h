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
inline constexpr char kBoardConfig[] = "lucky.ans\r\nlucky.asc\r\ntext/lucky.rip\r\nY\r\n1\r\nY\r\n";
inline const Settings kBoardSettings{"lucky.ans", "lucky.asc", "text/lucky.rip", 'Y', 1, "Y"};
inline constexpr char kBoardWinning[] = "   Winning Numbers For Saturday 19 December 2026 Are: 04 09 15 22 31 40";
