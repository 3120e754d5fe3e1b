// "NUR14B.CFG": the six settings the setup writes and the generator reads.
#pragma once

#include <string>
#include <string_view>

struct Settings {
  std::string AnsiPath;
  std::string AsciiPath;
  std::string RipPath;
  char PauseAnswer = 0;
  int BbsType = 0;
  std::string WinningAnswer;
};

inline constexpr char kSettingsName[] = "NUR14B.CFG";

// True for the whole answer "Y" or "y" (and "N" or "n" for IsNo).
bool IsYes(std::string_view answer);
bool IsNo(std::string_view answer);
inline bool IsYes(char answer) { return answer == 'Y' || answer == 'y'; }

// Reads the settings from the file's bytes. False when line 5 is not a number.
bool ParseSettings(std::string_view bytes, Settings& settings);
// The file's bytes for these settings.
std::string FormatSettings(const Settings& settings);

// Loads the settings from name, the case of "NUR14B.CFG" the working
// directory holds; stops through RunIoError.
Settings LoadSettings(const std::string& name);
// Replaces "NUR14B.CFG" whole; stops through RunIoError.
void SaveSettings(const Settings& settings);
