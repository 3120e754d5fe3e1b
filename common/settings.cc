/*
 * Turns a settings record into six lines of text and back, and loads or saves it as a file.
 * Nothing but position tells the lines apart, so parsing and formatting must keep the same field
 * order. Loading stops the program on a bad number; saving reuses the name of an existing file
 * that differs only in case.
 */
#include "settings.h"

#include "find_file.h"
#include "read_file.h"
#include "run_error.h"
#include "text_reader.h"
#include "write_file.h"

namespace {

// Six lines of at most 255 characters need far less; what lies beyond this
// is never read, whatever the file's size.
constexpr size_t kSettingsReadLimit = 16 * 1024;

}  // namespace

bool IsYes(std::string_view answer) { return answer == "Y" || answer == "y"; }
bool IsNo(std::string_view answer) { return answer == "N" || answer == "n"; }

bool ParseSettings(std::string_view bytes, Settings& settings) {
  TextReader r{bytes};
  settings.AnsiPath = ReadTextLine(r);
  settings.AsciiPath = ReadTextLine(r);
  settings.RipPath = ReadTextLine(r);
  settings.PauseAnswer = ReadCharLine(r);
  // On a bad number the four fields before it are already stored, so a caller that gets false
  // holds a partly filled record.
  if (ReadIntegerLine(r, settings.BbsType) != NumberRead::Ok) return false;
  settings.WinningAnswer = ReadTextLine(r);
  return true;
}

std::string FormatSettings(const Settings& s) {
  std::string bytes;
  for (const std::string& line : {s.AnsiPath, s.AsciiPath, s.RipPath,
                                  std::string(1, s.PauseAnswer), std::to_string(s.BbsType),
                                  s.WinningAnswer})
    bytes += line + "\r\n";
  return bytes;
}

Settings LoadSettings(const std::string& name) {
  std::string bytes = ReadFileOrStop(name, kSettingsReadLimit, "LoadSettings");
  Settings settings;
  if (!ParseSettings(bytes, settings)) RunIoError(kBadNumeric, "LoadSettings", name);
  return settings;
}

void SaveSettings(const Settings& settings) {
  // A sysop may have copied the file under another case.
  std::string found = FindIgnoringCase(".", kSettingsName, "SaveSettings");
  WriteFileOrStop(found.empty() ? kSettingsName : found, FormatSettings(settings),
                  Flush::ContentsAndName, "SaveSettings");
}
