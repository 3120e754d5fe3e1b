#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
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

int OpenTemporary(const std::string& target, mode_t mode, std::string& tmp) {
  std::string dir = DirectoryOf(target);
  std::string base = target.substr(target.rfind('/') + 1);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long salt = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lx.tmp", salt + static_cast<unsigned long>(attempt) * 7919u);
    tmp = (dir == "/" ? "" : dir) + "/." + base + suffix;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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

  std::string tmp;
  int fd = OpenTemporary(target, keepMode ? 0600 : mode, tmp);
  if (fd < 0) return {errno, true};

  int err = 0;
  if (keepMode && fchmod(fd, mode) != 0) err = errno;
  if (!err) err = WriteAll(fd, bytes);
  if (!err && durability == Durability::Synced && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    unlink(tmp.c_str());
    return {err, false};
  }
  if (durability == Durability::Synced) SyncDirectory(DirectoryOf(target));
  return {};
}
