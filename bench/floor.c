/* The floor for the benchmark: the least a program can do that leaves the
 * same three display files behind. It writes FILE sizes of bytes each
 * through the steps the generator takes to replace a file whole: an unnamed
 * temporary in the file's directory, the bytes, a name for the temporary,
 * close, rename over the old file.
 * Usage: floor NAME SIZE NAME SIZE NAME SIZE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int replace(const char *name, size_t size) {
  static char bytes[1 << 16];
  char tmp[4096], proc[32];
  if (size > sizeof bytes) return -1;
  memset(bytes, 'x', size);
  snprintf(tmp, sizeof tmp, ".%s.%ld.tmp", name, (long)getpid());
  int fd = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (write(fd, bytes, size) != (ssize_t)size) return -1;
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  unlink(tmp);
  if (linkat(AT_FDCWD, proc, AT_FDCWD, tmp, AT_SYMLINK_FOLLOW) != 0) return -1;
  if (close(fd) != 0) return -1;
  return rename(tmp, name);
}

int main(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; i += 2)
    if (replace(argv[i], strtoul(argv[i + 1], NULL, 10)) != 0) {
      perror(argv[i]);
      return 1;
    }
  return 0;
}
