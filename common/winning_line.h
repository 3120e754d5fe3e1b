// "WIN.DAT": the week's winning numbers as one line of text.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kWinningName[] = "WIN.DAT";     // as the generator asks for it
inline constexpr char kWinningNewName[] = "Win.Dat";  // as the updater creates it

struct WinningEntry {
  std::string day, month, year, numbers;
};

// The line for the typed texts: "   Winning Numbers For Saturday D M Y Are: N".
std::string FormatWinningLine(const WinningEntry& entry);
// The first line of the file's bytes, cut to 255 characters.
std::string ParseWinningLine(std::string_view bytes);

// Loads the line from name, the case of "WIN.DAT" the working directory
// holds; stops through RunIoError.
std::string LoadWinningLine(const std::string& name);
// Replaces the file whole, whichever case it has; stops through RunIoError.
void SaveWinningLine(const WinningEntry& entry);
