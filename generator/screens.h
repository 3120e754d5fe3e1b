// The three display files of the bulletin, built from one run's results.
#pragma once

#include <string>

#include "display_file.h"
#include "draw.h"
#include "settings.h"

struct Bulletin {
  Settings settings;
  Draw draw;
  std::string winningLine;
};

DisplayText BuildAnsiScreen(const Bulletin& b);
DisplayText BuildAsciiScreen(const Bulletin& b);
DisplayText BuildRipScreen(const Bulletin& b);
// Text for a RIP text parameter: "\\", "|" and "!" escaped with a backslash.
std::string RipEscaped(std::string_view text);

// The console lines before a screen is written: its path and, when the
// screens carry them, the winning numbers.
void AnnounceScreen(const char* heading, const std::string& path, const Bulletin& b,
                    const char* screenName);

// Each announces itself on the console and replaces its file.
void WriteAnsiScreen(const Bulletin& b);
void WriteAsciiScreen(const Bulletin& b);
void WriteRipScreen(const Bulletin& b);
