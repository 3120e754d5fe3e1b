#include "settings.h"

#include "find_file.h"
#include "read_file.h"
#include "replace_file.h"
#include "run_error.h"
#include "text_reader.h"

const char kSettingsName[] = "NUR14B.CFG";

namespace {

// A sysop may have copied the file under another case.
std::string SettingsFileName() {
  std::string found = FindIgnoringCase(".", kSettingsName);
  return found.empty() ? kSettingsName : found;
}

}  // namespace

bool IsYes(std::string_view answer) { return answer == "Y" || answer == "y"; }
bool IsNo(std::string_view answer) { return answer == "N" || answer == "n"; }

bool ParseSettings(std::string_view bytes, Settings& settings) {
  TextReader r{bytes};
  settings.AnsiPath = ReadTextLine(r);
  settings.AsciiPath = ReadTextLine(r);
  settings.RipPath = ReadTextLine(r);
  settings.PauseAnswer = ReadCharLine(r);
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

Settings LoadSettings() {
  std::string name = SettingsFileName();
  std::string bytes;
  ReadFailure failed = ReadWholeFile(name, bytes);
  if (failed.err) RunIoError(DosErrorNumber(failed.err, IoKind::Read), "LoadSettings", name);
  Settings settings;
  if (!ParseSettings(bytes, settings)) RunIoError(kBadNumeric, "LoadSettings", name);
  return settings;
}

void SaveSettings(const Settings& settings) {
  std::string name = SettingsFileName();
  ReplaceFailure failed = ReplaceFile(name, FormatSettings(settings), Durability::Synced);
  if (failed.err)
    RunIoError(DosErrorNumber(failed.err, failed.creating ? IoKind::Create : IoKind::Write),
               "SaveSettings", name);
}
