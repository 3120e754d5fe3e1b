#include "write_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console.h"
#include "host_path.h"
#include "read_file.h"
#include "run_error.h"

namespace {

constexpr int kMaxLinkHops = 40;
constexpr char kTempName[] = ".numbrella.tmp";
constexpr int kMaxAttempts = 1000;  // each one waits for another node's write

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

// Writes, and flushes when asked; 0 or the errno of the first failure.
int Fill(int fd, std::string_view bytes, bool flush) {
  int err = WriteAll(fd, bytes);
  if (!err && flush && fsync(fd) != 0) err = errno;
  return err;
}

// Closing is I/O too: the first failure counts.
WriteFailure FillAndClose(int fd, std::string_view bytes, bool flush) {
  int err = Fill(fd, bytes, flush);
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
  return FillAndClose(fd, bytes, false);
}

WriteFailure RewriteInPlace(const std::string& target, std::string_view bytes) {
  int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {errno, true};
  return FillAndClose(fd, bytes, true);
}

// The rename itself reaches the disk only with its directory.
int SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) != 0 ? errno : 0;
  if (close(fd) != 0 && !err) err = errno;
  return err;
}

// A writer holds its temporary's lock from creating it to renaming it, so a
// temporary whose lock can be had while it keeps the name is a killed
// writer's leftover. False (errno set) when fd no longer has the name.
bool StillNamed(int fd, const std::string& tmp) {
  struct stat held, named;
  if (fstat(fd, &held) != 0) return false;
  if (lstat(tmp.c_str(), &named) != 0) return errno = errno == ENOENT ? EAGAIN : errno, false;
  if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) return true;
  errno = EAGAIN;
  return false;
}

// Waits for the writer of the temporary at tmp, and removes it if nobody
// renamed it: 0, or the errno of what failed.
int ClearLeftover(const std::string& tmp) {
  int fd = open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  int err = 0;
  if (flock(fd, LOCK_EX) != 0) {
    err = errno;
  } else if (StillNamed(fd, tmp)) {
    if (unlink(tmp.c_str()) != 0 && errno != ENOENT) err = errno;
  } else if (errno != EAGAIN) {
    err = errno;
  }
  if (close(fd) != 0 && !err) err = errno;
  return err;
}

bool Refused(int err) { return err == EACCES || err == EPERM; }

// The directory's one temporary, new, empty and locked; -1 with errno set,
// and refused set when the directory's permissions kept us from making it.
int OpenTemporary(const std::string& tmp, mode_t mode, bool& refused) {
  refused = false;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno != EEXIST) return refused = Refused(errno), -1;
      if (int err = ClearLeftover(tmp)) return errno = err, -1;  // another node's, or a leftover
      continue;
    }
    if (flock(fd, LOCK_EX) == 0 && StillNamed(fd, tmp)) return fd;
    int err = errno;
    if (err != EAGAIN) unlink(tmp.c_str());  // ours, and no use to anyone
    close(fd);
    if (err != EAGAIN) return errno = err, -1;  // else a clearer took it for a leftover
  }
  return errno = EBUSY, -1;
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
  std::string tmp = Join(dir, kTempName);
  bool refused;
  int fd = OpenTemporary(tmp, old ? 0600 : 0666, refused);
  if (fd < 0 && old && refused) return RewriteInPlace(target, bytes);
  if (fd < 0) return {errno, true};

  int err = 0;
  if (old && !TakeOver(fd, *old, err)) {
    unlink(tmp.c_str());
    close(fd);
    return RewriteInPlace(target, bytes);
  }
  if (!err) err = Fill(fd, bytes, true);
  if (!err && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) unlink(tmp.c_str());  // before the lock goes with the close
  if (close(fd) != 0 && !err) err = errno;
  if (err == EBUSY && old) return RewriteInPlace(target, bytes);  // a mount point
  if (err) return {err, false};
  if (flush == Flush::ContentsAndName) return {SyncDirectory(dir), false};
  return {};
}

}  // namespace

WriteFailure WriteWholeFile(const std::string& path, std::string_view bytes, Flush flush) {
  // A write past RLIMIT_FSIZE must fail with EFBIG, not kill the program.
  static const bool sigxfszIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)sigxfszIgnored;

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
