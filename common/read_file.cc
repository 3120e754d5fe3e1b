/*
 * Reads a bounded prefix of a file and notes its device and inode in a list kept until the process
 * ends. Later stat results are matched against that list, so a file is recognised through a link
 * or another spelling of its path.
 */
#include "read_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "run_error.h"

namespace {

struct FileId {
  dev_t dev;
  ino_t ino;
};

std::vector<FileId> filesRead;

}  // namespace

std::string ReadFileOrStop(const std::string& path, size_t limit, const char* routine) {
  int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RunIoError(DosErrorNumber(errno, IoKind::Read), routine, path);
  int err = 0;
  struct stat st;
  if (fstat(fd, &st) == 0) filesRead.push_back({st.st_dev, st.st_ino});
  else err = errno;
  std::string bytes;
  char buf[4096];
  // The request shrinks with what is left: for a limit of 5000, a full first read of 4096 leaves
  // at most 904.
  while (!err && bytes.size() < limit) {
    ssize_t n = read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  if (close(fd) != 0 && !err) err = errno;
  if (err) RunIoError(DosErrorNumber(err, IoKind::Read), routine, path);
  return bytes;
}

bool WasReadThisRun(const struct stat& st) {
  for (const FileId& f : filesRead)
    if (f.dev == st.st_dev && f.ino == st.st_ino) return true;
  return false;
}
