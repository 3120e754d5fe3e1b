#include "data_file_name.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "host_path.h"
#include "settings.h"
#include "winning_line.h"

namespace {

// The generator finds each of them in any letter case.
bool IsDataFileName(std::string_view name) {
  for (const char* data : {kSettingsName, kWinningName})
    if (name.size() == std::strlen(data) && strncasecmp(name.data(), data, name.size()) == 0)
      return true;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A data file's name in a directory that is the working one, whether or not
// the file is there yet.
bool NamedHere(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat in {}, here {};
  return IsDataFileName(std::string_view(path).substr(slash + 1)) && stat(dir.c_str(), &in) == 0 &&
         stat(".", &here) == 0 && SameFile(in, here);
}

// A data file of the working directory under another name.
bool SameAsADataFile(const std::string& path) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  DIR* dir = opendir(".");
  if (!dir) return false;
  bool same = false;
  while (const dirent* entry = readdir(dir)) {
    struct stat data {};
    if (IsDataFileName(entry->d_name) && stat(entry->d_name, &data) == 0 && SameFile(data, target)) {
      same = true;
      break;
    }
  }
  closedir(dir);
  return same;
}

}  // namespace

bool NamesDataFile(std::string_view typed) {
  std::string path;
  if (typed.empty() || !ToHostPath(typed, path)) return false;
  return NamedHere(path) || SameAsADataFile(path);
}
