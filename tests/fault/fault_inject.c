/* LD_PRELOAD shim: counts file calls under $FAULT_DIR and can make the Nth one fail.
 *
 * Environment:
 *   FAULT_DIR=dir          only opens/creats/renames of paths under dir, and read/write/
 *                          fsync/fdatasync/close on fds those opens returned, are counted
 *   FAULT_NTH=n            the nth counted call (1-based) fails instead of running
 *   FAULT_ERRNO=e          errno of that failure (default EIO)
 *   FAULT_ONLY=op,op       count only these ops: open read write fsync fdatasync close rename
 *                          (open covers creat and openat, rename covers renameat/renameat2)
 *   FAULT_COUNT_FILE=path  at exit, the number of counted calls is written there
 *
 * Only calls that reach these symbols through the dynamic linker are seen; calls glibc
 * makes internally (fopen, fwrite, fclose) bypass them. Nothing here allocates after
 * setup, and bookkeeping never leaks into errno. */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE /* the fortify headers turn open() into an inline wrapper */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

/* glibc's fortified entry points; declared only by its fortify headers. */
EXPORT int __open_2(const char *path, int flags);
EXPORT int __open64_2(const char *path, int flags);
EXPORT int __openat_2(int dirfd, const char *path, int flags);
EXPORT int __openat64_2(int dirfd, const char *path, int flags);
EXPORT ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen);

enum op { OP_OPEN, OP_READ, OP_WRITE, OP_FSYNC, OP_FDATASYNC, OP_CLOSE, OP_RENAME, OP_COUNT };
static const char *const op_names[OP_COUNT] = {"open",      "read",  "write", "fsync",
                                               "fdatasync", "close", "rename"};

enum { MAX_FDS = 4096 };

static struct {
  int ready;
  char dir[PATH_MAX];      /* FAULT_DIR, absolute and lexically normalized */
  char real_dir[PATH_MAX]; /* the same with symlinks resolved, as getcwd() reports it */
  char count_file[PATH_MAX];
  unsigned only; /* bit per enum op */
  long nth;
  int err;
  long count;
  pid_t pid; /* a forked child must not overwrite the parent's count */
  unsigned char tracked[MAX_FDS];
} S;

static struct {
  int (*open)(const char *, int, ...);
  int (*open64)(const char *, int, ...);
  int (*openat)(int, const char *, int, ...);
  int (*openat64)(int, const char *, int, ...);
  int (*creat)(const char *, mode_t);
  int (*creat64)(const char *, mode_t);
  int (*open_2)(const char *, int);
  int (*open64_2)(const char *, int);
  int (*openat_2)(int, const char *, int);
  int (*openat64_2)(int, const char *, int);
  ssize_t (*read)(int, void *, size_t);
  ssize_t (*read_chk)(int, void *, size_t, size_t);
  ssize_t (*write)(int, const void *, size_t);
  int (*fsync)(int);
  int (*fdatasync)(int);
  int (*close)(int);
  int (*rename)(const char *, const char *);
  int (*renameat)(int, const char *, int, const char *);
  int (*renameat2)(int, const char *, int, const char *, unsigned);
} R;

/* memcpy because ISO C has no conversion from void * to a function pointer. */
static void resolve(void *slot, size_t size, const char *name) {
  void *sym = dlsym(RTLD_NEXT, name);
  memcpy(slot, &sym, size);
}
#define RESOLVE(field, name) resolve(&R.field, sizeof R.field, name)

static void die(const char *what, const char *value) {
  const char *parts[] = {"fault_inject: bad ", what, ": ", value, "\n"};
  for (size_t i = 0; i < sizeof parts / sizeof parts[0]; i++)
    R.write(2, parts[i], strlen(parts[i]));
  _exit(125);
}

static long parse_long(const char *name, const char *value) {
  char *end;
  errno = 0;
  long v = strtol(value, &end, 10);
  if (errno || end == value || *end || v < 0) die(name, value);
  return v;
}

/* Collapses "//", "/./" and "/../" of an absolute path in place (output never outruns input). */
static void normalize(char *p) {
  char *w = p;
  const char *r = p;
  while (*r) {
    while (*r == '/') r++;
    const char *s = r;
    while (*r && *r != '/') r++;
    size_t n = (size_t)(r - s);
    if (n == 0 || (n == 1 && s[0] == '.')) continue;
    if (n == 2 && s[0] == '.' && s[1] == '.') {
      while (w > p && *--w != '/') {
      }
      continue;
    }
    *w++ = '/';
    memmove(w, s, n);
    w += n;
  }
  if (w == p) *w++ = '/';
  *w = '\0';
}

/* Writes base + "/" + rel (or rel alone if absolute) into out, normalized; 0 if too long. */
static int absolute(char *out, size_t size, const char *base, const char *rel) {
  size_t nb = rel[0] == '/' ? 0 : strlen(base), nr = strlen(rel);
  if (nb + 1 + nr + 1 > size) return 0;
  memcpy(out, base, nb);
  out[nb] = '/';
  memcpy(out + nb + 1, rel, nr + 1);
  normalize(out);
  return 1;
}

static void parse_only(const char *list) {
  S.only = 0;
  for (const char *p = list; *p;) {
    size_t n = strcspn(p, ",");
    int found = 0;
    for (int i = 0; i < OP_COUNT; i++) {
      if (strlen(op_names[i]) == n && strncmp(op_names[i], p, n) == 0) {
        S.only |= 1u << i;
        found = 1;
      }
    }
    if (!found && n) die("FAULT_ONLY", list);
    p += n + (p[n] == ',');
  }
}

/* Runs once, from the constructor or from whichever call comes first. */
static void init(void) {
  if (S.ready) return;
  S.ready = 1;
  RESOLVE(open, "open");
  RESOLVE(open64, "open64");
  RESOLVE(openat, "openat");
  RESOLVE(openat64, "openat64");
  RESOLVE(creat, "creat");
  RESOLVE(creat64, "creat64");
  RESOLVE(open_2, "__open_2");
  RESOLVE(open64_2, "__open64_2");
  RESOLVE(openat_2, "__openat_2");
  RESOLVE(openat64_2, "__openat64_2");
  RESOLVE(read, "read");
  RESOLVE(read_chk, "__read_chk");
  RESOLVE(write, "write");
  RESOLVE(fsync, "fsync");
  RESOLVE(fdatasync, "fdatasync");
  RESOLVE(close, "close");
  RESOLVE(rename, "rename");
  RESOLVE(renameat, "renameat");
  RESOLVE(renameat2, "renameat2");

  int saved = errno;
  S.pid = getpid();
  S.only = ~0u;
  S.err = EIO;
  const char *v;
  char cwd[PATH_MAX];
  if ((v = getenv("FAULT_DIR")) && *v && getcwd(cwd, sizeof cwd) &&
      absolute(S.dir, sizeof S.dir, cwd, v) && !realpath(S.dir, S.real_dir))
    S.real_dir[0] = '\0';
  if ((v = getenv("FAULT_NTH"))) S.nth = parse_long("FAULT_NTH", v);
  if ((v = getenv("FAULT_ERRNO"))) S.err = (int)parse_long("FAULT_ERRNO", v);
  if ((v = getenv("FAULT_ONLY"))) parse_only(v);
  if ((v = getenv("FAULT_COUNT_FILE")) && strlen(v) < sizeof S.count_file)
    strcpy(S.count_file, v);
  errno = saved;
}

__attribute__((constructor)) static void fault_init(void) { init(); }

/* Runs from exit() too, after the program's own atexit handlers and static destructors. */
__attribute__((destructor)) static void fault_fini(void) {
  if (!S.count_file[0] || getpid() != S.pid) return;
  char num[24], *p = num + sizeof num;
  long c = S.count;
  do *--p = (char)('0' + c % 10);
  while ((c /= 10) > 0);
  int fd = R.open(S.count_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  R.write(fd, p, (size_t)(num + sizeof num - p));
  R.close(fd);
}

static int prefix_of(const char *dir, const char *path) {
  size_t n = strlen(dir);
  if (n == 0) return 0;
  if (n == 1) return 1; /* "/" */
  return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

/* Whether path, resolved against dirfd like openat() would, lies under FAULT_DIR. */
static int under(int dirfd, const char *path) {
  if (!S.dir[0] || !path) return 0;
  int saved = errno;
  char base[PATH_MAX] = "", full[2 * PATH_MAX];
  int ok = 1;
  if (path[0] != '/' && dirfd == AT_FDCWD) {
    ok = getcwd(base, sizeof base) != NULL;
  } else if (path[0] != '/') {
    char link[32] = "/proc/self/fd/", num[12], *p = num + sizeof num;
    unsigned d = (unsigned)dirfd;
    *--p = '\0';
    do *--p = (char)('0' + d % 10);
    while ((d /= 10) > 0);
    strcat(link, p);
    ssize_t n = readlink(link, base, sizeof base - 1);
    ok = n > 0;
    if (ok) base[n] = '\0';
  }
  ok = ok && absolute(full, sizeof full, base, path);
  int in = ok && (prefix_of(S.dir, full) || prefix_of(S.real_dir, full));
  errno = saved;
  return in;
}

/* Counts a call of op; true if it is the one to fail. */
static int hit(enum op op) {
  if (!(S.only & (1u << op))) return 0;
  S.count++;
  return S.nth > 0 && S.count == S.nth;
}

static int fd_tracked(int fd) { return fd >= 0 && fd < MAX_FDS && S.tracked[fd]; }

/* For read/write/fsync/fdatasync: true (errno set) if the call must fail without running. */
static int fd_fails(int fd, enum op op) {
  init();
  if (!fd_tracked(fd) || !hit(op)) return 0;
  errno = S.err;
  return 1;
}

/* Before an open: -1 (errno set) to fail it, else whether its fd is to be tracked. */
static int open_begin(int dirfd, const char *path) {
  init();
  int in = under(dirfd, path);
  if (in && hit(OP_OPEN)) {
    errno = S.err;
    return -1;
  }
  return in;
}

/* Records the fd either way, so a reused number drops its old tracking. */
static int open_end(int fd, int in) {
  if (fd >= 0 && fd < MAX_FDS) S.tracked[fd] = (unsigned char)in;
  return fd;
}

static mode_t mode_arg(int flags, va_list ap) {
  return __OPEN_NEEDS_MODE(flags) ? (mode_t)va_arg(ap, int) : 0;
}

EXPORT int open(const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.open(path, flags, mode), in);
}

EXPORT int open64(const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.open64(path, flags, mode), in);
}

EXPORT int openat(int dirfd, const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  int in = open_begin(dirfd, path);
  return in < 0 ? -1 : open_end(R.openat(dirfd, path, flags, mode), in);
}

EXPORT int openat64(int dirfd, const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  int in = open_begin(dirfd, path);
  return in < 0 ? -1 : open_end(R.openat64(dirfd, path, flags, mode), in);
}

EXPORT int creat(const char *path, mode_t mode) {
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.creat(path, mode), in);
}

EXPORT int creat64(const char *path, mode_t mode) {
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.creat64(path, mode), in);
}

EXPORT int __open_2(const char *path, int flags) {
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.open_2(path, flags), in);
}

EXPORT int __open64_2(const char *path, int flags) {
  int in = open_begin(AT_FDCWD, path);
  return in < 0 ? -1 : open_end(R.open64_2(path, flags), in);
}

EXPORT int __openat_2(int dirfd, const char *path, int flags) {
  int in = open_begin(dirfd, path);
  return in < 0 ? -1 : open_end(R.openat_2(dirfd, path, flags), in);
}

EXPORT int __openat64_2(int dirfd, const char *path, int flags) {
  int in = open_begin(dirfd, path);
  return in < 0 ? -1 : open_end(R.openat64_2(dirfd, path, flags), in);
}

EXPORT ssize_t read(int fd, void *buf, size_t n) {
  return fd_fails(fd, OP_READ) ? -1 : R.read(fd, buf, n);
}

EXPORT ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen) {
  return fd_fails(fd, OP_READ) ? -1 : R.read_chk(fd, buf, n, buflen);
}

EXPORT ssize_t write(int fd, const void *buf, size_t n) {
  return fd_fails(fd, OP_WRITE) ? -1 : R.write(fd, buf, n);
}

EXPORT int fsync(int fd) { return fd_fails(fd, OP_FSYNC) ? -1 : R.fsync(fd); }

EXPORT int fdatasync(int fd) { return fd_fails(fd, OP_FDATASYNC) ? -1 : R.fdatasync(fd); }

/* On Linux the fd is gone even when close() fails, so the real close always runs. */
EXPORT int close(int fd) {
  init();
  int fail = fd_tracked(fd) && hit(OP_CLOSE);
  if (fd_tracked(fd)) S.tracked[fd] = 0;
  int rc = R.close(fd);
  if (!fail) return rc;
  errno = S.err;
  return -1;
}

/* A rename counts if either end is under FAULT_DIR; -1 (errno set) means fail it. */
static int rename_fails(int olddirfd, const char *old, int newdirfd, const char *new) {
  init();
  if (!(under(olddirfd, old) || under(newdirfd, new)) || !hit(OP_RENAME)) return 0;
  errno = S.err;
  return 1;
}

EXPORT int rename(const char *old, const char *new) {
  return rename_fails(AT_FDCWD, old, AT_FDCWD, new) ? -1 : R.rename(old, new);
}

EXPORT int renameat(int olddirfd, const char *old, int newdirfd, const char *new) {
  return rename_fails(olddirfd, old, newdirfd, new) ? -1
                                                     : R.renameat(olddirfd, old, newdirfd, new);
}

EXPORT int renameat2(int olddirfd, const char *old, int newdirfd, const char *new,
                     unsigned flags) {
  return rename_fails(olddirfd, old, newdirfd, new)
             ? -1
             : R.renameat2(olddirfd, old, newdirfd, new, flags);
}
