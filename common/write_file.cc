#include "write_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console.h"
#include "host_path.h"
#include "read_file.h"
#include "run_error.h"

namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTempPrefix = ".numbrella-";
constexpr std::string_view kTempSuffix = ".tmp";

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& dir, std::string_view name) {
  return (dir == "/" ? "" : dir) + "/" + std::string(name);
}

// The descriptor a name stands for: "/dev/stdout", "/dev/fd/3" and the like.
bool IsDescriptorName(const std::string& path, int& fd) {
  static const struct {
    std::string_view name;
    int fd;
  } kStandard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
  for (const auto& s : kStandard)
    if (path == s.name) return fd = s.fd, true;
  for (std::string_view dir : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.compare(0, dir.size(), dir) != 0) continue;
    std::string_view digits = std::string_view(path).substr(dir.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    fd = std::atoi(std::string(digits).c_str());
    return true;
  }
  return false;
}

// Follows symbolic links hop by hop, so the file replaced is the real one
// and a link to a descriptor's name still means that descriptor (fd >= 0).
// st is what the target is; exists is false when there is nothing yet.
int Resolve(const std::string& path, std::string& target, int& fd, struct stat& st, bool& exists) {
  fd = -1;
  exists = false;
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (IsDescriptorName(target, fd)) return 0;
    if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    exists = !S_ISLNK(st.st_mode);
    if (exists) return 0;
    char buf[PATH_MAX];
    ssize_t n = readlink(target.c_str(), buf, sizeof buf);
    if (n < 0) return errno;
    if (n == sizeof buf) return ENAMETOOLONG;
    std::string link(buf, static_cast<size_t>(n));
    target = link[0] == '/' ? link : Join(DirectoryOf(target), link);
  }
  return ELOOP;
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

// Writes, flushes when asked, and closes; the first failure counts.
WriteFailure Finish(int fd, std::string_view bytes, bool flush) {
  int err = WriteAll(fd, bytes);
  if (!err && flush && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  return {err, false};
}

// Through the console, so the report and the screen keep their order.
WriteFailure WriteToDescriptor(int fd, std::string_view bytes) {
  if (!PutRaw(fd, bytes)) return {errno ? errno : ENOSPC, false};
  return {};
}

// Devices and FIFOs take the bytes as they come; a FIFO that nobody reads
// fails at once (ENXIO) rather than leave the BBS waiting.
WriteFailure WriteToDevice(const std::string& target, std::string_view bytes) {
  int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {errno, true};
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int err = errno;
    close(fd);
    return {err, false};
  }
  return Finish(fd, bytes, false);
}

WriteFailure RewriteInPlace(const std::string& target, std::string_view bytes) {
  int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {errno, true};
  return Finish(fd, bytes, true);
}

// The rename itself reaches the disk only with its directory.
int SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) != 0 ? errno : 0;
  if (close(fd) != 0 && !err) err = errno;
  return err;
}

std::string TemporaryIn(const std::string& dir, long pid) {
  return Join(dir, std::string(kTempPrefix) + std::to_string(pid) + std::string(kTempSuffix));
}

// Removes, once a run for each directory, what writers killed before their
// rename left there; a live writer's file in progress stays.
void SweepOnce(const std::string& dir) {
  static std::vector<std::string> swept;
  for (const std::string& d : swept)
    if (d == dir) return;
  swept.push_back(dir);
  DIR* d = opendir(dir.c_str());
  if (!d) return;  // the temporary's own creation will say what is wrong
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() ||
        name.substr(0, kTempPrefix.size()) != kTempPrefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
      continue;
    std::string_view digits =
        name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    long pid = std::atol(std::string(digits).c_str());
    if (pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
      unlink(TemporaryIn(dir, pid).c_str());
  }
  closedir(d);
}

// Gives the temporary the old file's owner, group and mode. False when the
// owner can't be kept: the file is then better rewritten in place than left
// to a new owner, less readable by its old one.
bool TakeOver(int fd, const struct stat& old, int& err) {
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (old.st_uid != uid || old.st_gid != gid) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (old.st_uid != uid) return false;
      int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // the group where we may
      (void)ignored;
    }
  }
  if (fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  return true;
}

WriteFailure Replace(const std::string& target, const struct stat* old, std::string_view bytes,
                     Flush flush) {
  std::string dir = DirectoryOf(target);
  SweepOnce(dir);
  std::string tmp = TemporaryIn(dir, getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
  if (fd < 0 && old && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, bytes);
  if (fd < 0) return {errno, true};

  int err = 0;
  if (old && !TakeOver(fd, *old, err)) {
    close(fd);
    unlink(tmp.c_str());
    return RewriteInPlace(target, bytes);
  }
  WriteFailure written{err, false};
  if (err) close(fd);
  else written = Finish(fd, bytes, true);
  if (!written.err && rename(tmp.c_str(), target.c_str()) != 0) written.err = errno;
  if (written.err) {
    unlink(tmp.c_str());
    if (written.err == EBUSY && old) return RewriteInPlace(target, bytes);  // a mount point
    return written;
  }
  if (flush == Flush::ContentsAndName) return {SyncDirectory(dir), false};
  return {};
}

}  // namespace

WriteFailure WriteWholeFile(const std::string& path, std::string_view bytes, Flush flush) {
  // A write past RLIMIT_FSIZE must fail with EFBIG, not kill the program.
  static const bool kIgnoringSigxfsz = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)kIgnoringSigxfsz;

  if (path.empty()) return WriteToDescriptor(STDOUT_FILENO, bytes);
  std::string host, target;
  if (!ToHostPath(path, host)) return {ENOENT, true};
  int fd;
  struct stat st;
  bool exists;
  if (int err = Resolve(host, target, fd, st, exists)) return {err, true};
  if (fd >= 0) return WriteToDescriptor(fd, bytes);
  if (!exists) return Replace(target, nullptr, bytes, flush);
  if (S_ISDIR(st.st_mode)) return {EISDIR, true};
  if (WasReadThisRun(st)) return {EACCES, true};
  if (!S_ISREG(st.st_mode)) return WriteToDevice(target, bytes);
  if (st.st_nlink > 1) return RewriteInPlace(target, bytes);
  return Replace(target, &st, bytes, flush);
}

void WriteFileOrStop(const std::string& path, std::string_view bytes, Flush flush,
                     const char* routine) {
  WriteFailure failed = WriteWholeFile(path, bytes, flush);
  if (failed.err)
    RunIoError(DosErrorNumber(failed.err, failed.creating ? IoKind::Create : IoKind::Write), routine,
               path.empty() ? "standard output" : path);
}
