// Telling a complete screen from a torn one, for the reliability tests.
#pragma once

#include <string>

#include "settings.h"

enum class ScreenKind { Ansi, Ascii, Rip };

// True when bytes are exactly the screen of some draw for these settings.
bool IsCompleteScreen(ScreenKind kind, const std::string& bytes, const Settings& settings,
                      const std::string& winningLine);
