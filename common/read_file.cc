#include "read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ReadFailure ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, true};
  char buf[65536];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  if (close(fd) != 0 && !err) err = errno;
  return {err, false};
}
