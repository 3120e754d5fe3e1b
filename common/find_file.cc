/*
 * Looks a name up as given, then scans the directory for another letter case; absence is an
 * ordinary result, while a shortage of descriptors or memory ends in RunIoError.
 */
#include "find_file.h"

#include <cerrno>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "run_error.h"

namespace {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string FindIgnoringCase(const std::string& dir, const std::string& name, const char* routine) {
  struct stat st;
  // lstat doesn't follow links, so a dangling link is found here, though IsPlainFile is false for
  // it.
  if (lstat(JoinPath(dir, name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d && (errno == EMFILE || errno == ENFILE || errno == ENOMEM))
    RunIoError(DosErrorNumber(errno, IoKind::Read), routine, name);
  if (!d) return {};  // a directory we may not list holds no other case for us
  std::string best;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    // readdir gives no useful order, so the smallest name is kept: "Win.Dat" replaces "win.dat",
    // as 'W' sorts before 'w'.
    if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
  }
  closedir(d);
  return best;
}

bool IsPlainFile(const std::string& dir, const std::string& name, const char* routine) {
  struct stat st;
  if (stat(JoinPath(dir, name).c_str(), &st) == 0) return S_ISREG(st.st_mode);
  if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
    RunIoError(DosErrorNumber(errno, IoKind::Read), routine, name);
  return false;
}
