/* The floor for the benchmark: the least a program can do that does the
 * generator's durable work. It reads NUR14B.CFG, then writes FILE sizes of
 * bytes each the way a screen is replaced whole: a temporary in the file's
 * directory, the bytes, a flush to the disk, close, rename over the old file.
 * Usage: floor [-n] NAME SIZE NAME SIZE NAME SIZE   (-n: no flush, to show its cost) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int flush = 1;

static int replace(const char *name, size_t size) {
  static char bytes[1 << 16];
  char tmp[64];
  if (size > sizeof bytes) return -1;
  memset(bytes, 'x', size);
  snprintf(tmp, sizeof tmp, ".floor-%ld.tmp", (long)getpid());
  int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (write(fd, bytes, size) != (ssize_t)size) return -1;
  if (flush && fsync(fd) != 0) return -1;
  if (close(fd) != 0) return -1;
  return rename(tmp, name);
}

int main(int argc, char **argv) {
  int i = 1;
  if (i < argc && strcmp(argv[i], "-n") == 0) flush = 0, i++;
  char config[1 << 16];
  int fd = open("NUR14B.CFG", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || read(fd, config, sizeof config) < 0 || close(fd) != 0) {
    perror("NUR14B.CFG");
    return 1;
  }
  for (; i + 1 < argc; i += 2)
    if (replace(argv[i], strtoul(argv[i + 1], NULL, 10)) != 0) {
      perror(argv[i]);
      return 1;
    }
  return 0;
}
