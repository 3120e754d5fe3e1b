#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links at path, so the rename lands on the real file.
int ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buf[PATH_MAX];
    ssize_t n = readlink(target.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    std::string link(buf, static_cast<size_t>(n));
    if (link[0] != '/') {
      std::string dir = DirectoryOf(target);
      link = (dir == "/" ? "" : dir) + "/" + link;
    }
    target = link;
  }
  return ELOOP;
}

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The temporary's name carries the writer's pid, so the next run can tell a
// dead writer's leftover from a live node's file in progress.
std::string TemporaryName(const std::string& target, long pid) {
  std::string dir = DirectoryOf(target);
  return (dir == "/" ? "" : dir) + "/." + BaseOf(target) + "." + std::to_string(pid) + ".tmp";
}

// Removes what a writer killed between naming and renaming its file left.
void RemoveStaleTemporaries(const std::string& target) {
  std::string prefix(1, '.');
  prefix += BaseOf(target);
  prefix += '.';
  DIR* d = opendir(DirectoryOf(target).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - 4) != ".tmp")
      continue;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9) continue;
    long pid = std::stol(std::string(digits));
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink(TemporaryName(target, pid).c_str());
  }
  closedir(d);
}

// An unnamed file, where the file system has them, so a run killed while
// writing leaves nothing behind; otherwise the named temporary itself.
int OpenTemporary(const std::string& target, mode_t mode, const std::string& tmp, bool& unnamed) {
  int fd = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  unnamed = fd >= 0;
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  unlink(tmp.c_str());  // a leftover of a dead run with our pid
  return open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

int NameTemporary(int fd, const std::string& tmp) {
  char proc[32];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  unlink(tmp.c_str());
  if (linkat(AT_FDCWD, proc, AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (linkat(fd, "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The rename itself reaches the disk only with its directory.
int SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) != 0 ? errno : 0;
  if (close(fd) != 0 && !err) err = errno;
  return err;
}

}  // namespace

ReplaceFailure ReplaceFile(const std::string& path, std::string_view bytes,
                           Durability durability) {
  // A write past RLIMIT_FSIZE must fail with EFBIG, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);

  std::string target;
  if (int err = ResolveLinks(path, target)) return {err, true};

  mode_t mode = 0666;  // open() takes the umask off
  bool keepMode = false;
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return {EISDIR, true};
    mode = old.st_mode & 07777;
    keepMode = true;
  }

  RemoveStaleTemporaries(target);
  std::string tmp = TemporaryName(target, getpid());
  bool unnamed = false;
  int fd = OpenTemporary(target, keepMode ? 0600 : mode, tmp, unnamed);
  if (fd < 0) return {errno, true};

  int err = 0;
  if (keepMode && fchmod(fd, mode) != 0) err = errno;
  if (!err) err = WriteAll(fd, bytes);
  if (!err && durability == Durability::Synced && fsync(fd) != 0) err = errno;
  if (!err && unnamed) err = NameTemporary(fd, tmp);
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    unlink(tmp.c_str());
    return {err, false};
  }
  if (durability == Durability::Synced) return {SyncDirectory(DirectoryOf(target)), false};
  return {};
}
