/* Target for the fault_inject tests.
 *
 *   fault_probe DIR OUTSIDE...   replaces DIR/target atomically, reads it back, then calls
 *                                every other entry point the shim wraps once; OUTSIDE files
 *                                are read first and must not be counted
 *   fault_probe --echo           copies stdin to stdout
 *   fault_probe --signal         dies of SIGTERM
 *
 * Each call under DIR is listed on stdout as "call N FAMILY FUNCTION", FAMILY being the
 * shim's op name. The first failing call is reported on stderr as
 * "fail N FAMILY FUNCTION errno=E (text)" and the probe exits 1 through exit(). */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* glibc's fortified entry points, called directly so the shim's wrappers get exercised. */
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);
int __openat_2(int dirfd, const char *path, int flags);
int __openat64_2(int dirfd, const char *path, int flags);
ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen);

static int calls;

/* Plain write(), so the shim sees stdout and stderr traffic that it must not count. */
__attribute__((format(printf, 2, 3))) static void say(int fd, const char *fmt, ...) {
  char line[PATH_MAX + 128];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n > 0 && write(fd, line, (size_t)n) < 0) _exit(3);
}

/* Lists a finished call; reports and exits if it failed. */
static long step(const char *family, const char *func, long rc) {
  int e = errno;
  ++calls;
  say(1, "call %d %s %s\n", calls, family, func);
  if (rc >= 0) return rc;
  say(2, "fail %d %s %s errno=%d (%s)\n", calls, family, func, e, strerror(e));
  exit(1);
}

/* A failed close must still have released the fd; say which it was. */
static void close_step(int fd) {
  int rc = close(fd), e = errno;
  if (rc < 0) say(2, "fd %s\n", fcntl(fd, F_GETFD) < 0 && errno == EBADF ? "closed" : "open");
  errno = e;
  step("close", "close", rc);
}

static void read_outside(const char *path) {
  char buf[256];
  int fd = open(path, O_RDONLY);
  if (fd < 0 || read(fd, buf, sizeof buf) < 0 || close(fd) < 0) {
    say(2, "outside %s: %s\n", path, strerror(errno));
    exit(2);
  }
}

static int echo(void) {
  char buf[4096];
  ssize_t n;
  while ((n = read(0, buf, sizeof buf)) > 0) {
    for (ssize_t off = 0, w; off < n; off += w)
      if ((w = write(1, buf + off, (size_t)(n - off))) < 0) return 1;
  }
  return n < 0;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "--echo") == 0) return echo();
  if (argc == 2 && strcmp(argv[1], "--signal") == 0) return raise(SIGTERM);
  if (argc < 2) {
    say(2, "usage: fault_probe DIR OUTSIDE... | --echo | --signal\n");
    return 2;
  }
  const char *d = argv[1], *base = strrchr(d, '/') ? strrchr(d, '/') + 1 : d;
  for (int i = 2; i < argc; i++) read_outside(argv[i]);

  char tmp[PATH_MAX], target[PATH_MAX], dotted[PATH_MAX], moved[PATH_MAX];
  snprintf(tmp, sizeof tmp, "%s/t.tmp", d);
  snprintf(target, sizeof target, "%s/target", d);
  snprintf(dotted, sizeof dotted, "%s/../%s/u.tmp", d, base);
  snprintf(moved, sizeof moved, "%s/u2.tmp", d);

  /* The usual atomic replace: temp file, fsync, close, rename, directory fsync. */
  int fd = (int)step("open", "open", open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644));
  step("write", "write", write(fd, "hello ", 6));
  step("write", "write", write(fd, "world\n", 6));
  step("fsync", "fsync", fsync(fd));
  close_step(fd);
  step("rename", "rename", rename(tmp, target));
  int dfd = (int)step("open", "open64", open64(d, O_RDONLY | O_DIRECTORY));
  step("fsync", "fsync", fsync(dfd));

  /* Read it back through the directory fd; the second read sees end of file. */
  char buf[64];
  size_t got = 0;
  long n;
  fd = (int)step("open", "openat", openat(dfd, "target", O_RDONLY));
  while ((n = step("read", "read", read(fd, buf + got, sizeof buf - 1 - got))) > 0)
    got += (size_t)n;
  close_step(fd);
  buf[got] = '\0';
  if (strcmp(buf, "hello world\n") != 0) {
    say(2, "bad content: %s\n", buf);
    return 2;
  }

  /* Every other wrapped entry point once. */
  fd = (int)step("open", "creat", creat(dotted, 0644));
  step("write", "write", write(fd, "x", 1));
  step("fdatasync", "fdatasync", fdatasync(fd));
  close_step(fd);
  step("rename", "renameat", renameat(dfd, "u.tmp", AT_FDCWD, moved));
  step("rename", "renameat2", renameat2(AT_FDCWD, moved, dfd, "u.tmp", 0));
  close_step((int)step("open", "creat64", creat64(moved, 0644)));
  fd = (int)step("open", "openat64", openat64(dfd, "u.tmp", O_RDONLY));
  step("read", "__read_chk", __read_chk(fd, buf, 1, sizeof buf));
  close_step(fd);
  close_step((int)step("open", "__open_2", __open_2(target, O_RDONLY)));
  close_step((int)step("open", "__open64_2", __open64_2(target, O_RDONLY)));
  close_step((int)step("open", "__openat_2", __openat_2(dfd, "target", O_RDONLY)));
  close_step((int)step("open", "__openat64_2", __openat64_2(AT_FDCWD, target, O_RDONLY)));
  close_step(dfd);
  return 0;
}
