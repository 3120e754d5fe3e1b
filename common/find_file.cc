#include "find_file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  struct stat st;
  if (lstat(JoinPath(dir, name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
  }
  closedir(d);
  return best;
}

bool PlainFileExists(const std::string& dir, const std::string& name) {
  std::string found = FindIgnoringCase(dir, name);
  return !found.empty() && IsPlainFile(JoinPath(dir, found));
}
