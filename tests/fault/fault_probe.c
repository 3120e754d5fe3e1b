/* Target for the fault_inject tests.
 *
 *   fault_probe DIR OUTSIDE   calls every entry point the shim wraps once on files
 *                             under DIR, after reading OUTSIDE, which must not count
 *   fault_probe DIR --unflushed  writes DIR/t.tmp and renames it over DIR/target
 *                             without flushing it
 *
 * Each call under DIR is listed on stdout as "call N OP FUNCTION", OP being the
 * shim's op name. The first failing call is reported on stderr as
 * "fail N OP FUNCTION errno=E" and the probe exits 1 through exit(). */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* glibc's fortified entry points, called directly so the shim's wrappers get exercised. */
int __open_2(const char *path, int flags);
ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen);
ssize_t __readlink_chk(const char *path, char *buf, size_t n, size_t buflen);

static int calls;

static void say(int fd, const char *fmt, ...) {
  char line[PATH_MAX + 128];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n > 0 && write(fd, line, (size_t)n) < 0) _exit(3);
}

/* Lists a call before it runs; rc < 0 ends the probe with its errno. */
static void begin(const char *op, const char *func) { say(1, "call %d %s %s\n", ++calls, op, func); }
static long check(long rc, const char *op, const char *func) {
  if (rc >= 0) return rc;
  say(2, "fail %d %s %s errno=%d\n", calls, op, func, errno);
  exit(1);
}
#define CALL(op, func, expr) (begin(op, func), check((long)(expr), op, func))

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  char target[PATH_MAX], tmp[PATH_MAX], link[PATH_MAX], buf[64];
  snprintf(target, sizeof target, "%s/target", argv[1]);
  snprintf(tmp, sizeof tmp, "%s/t.tmp", argv[1]);
  snprintf(link, sizeof link, "%s/link", argv[1]);
  struct stat st;

  if (strcmp(argv[2], "--unflushed") == 0) {
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, "new\n", 4) != 4 || close(fd) != 0 || rename(tmp, target) != 0) return 1;
    return 0;
  }

  int out = open(argv[2], O_RDONLY); /* outside: not counted */
  if (out < 0 || read(out, buf, sizeof buf) < 0 || fstat(out, &st) != 0 || close(out) != 0) return 4;

  int fd = (int)CALL("open", "open", open(tmp, O_WRONLY | O_CREAT | O_EXCL, 0600));
  CALL("write", "write", write(fd, "hello\n", 6));
  CALL("fchown", "fchown", fchown(fd, (uid_t)-1, (gid_t)-1));
  CALL("fchmod", "fchmod", fchmod(fd, 0644));
  CALL("flock", "flock", flock(fd, LOCK_EX));
  CALL("fcntl", "fcntl", fcntl(fd, F_GETFL));
  CALL("stat", "fstat", fstat(fd, &st));
  CALL("fsync", "fsync", fsync(fd));
  CALL("close", "close", close(fd));
  CALL("rename", "rename", rename(tmp, target));
  CALL("stat", "stat", stat(target, &st));
  fd = (int)CALL("open", "__open_2", __open_2(target, O_RDONLY));
  CALL("read", "read", read(fd, buf, 3));
  CALL("read", "__read_chk", __read_chk(fd, buf, 3, sizeof buf));
  CALL("close", "close", close(fd));
  if (symlink("target", link) != 0) return 5; /* not wrapped: the programs make no links */
  CALL("stat", "lstat", lstat(link, &st));
  CALL("readlink", "readlink", readlink(link, buf, sizeof buf));
  CALL("readlink", "__readlink_chk", __readlink_chk(link, buf, sizeof buf, sizeof buf));
  CALL("unlink", "unlink", unlink(link));
  DIR *d;
  begin("opendir", "opendir");
  if (!(d = opendir(argv[1]))) check(-1, "opendir", "opendir");
  closedir(d);
  return 0;
}
