/* LD_PRELOAD shim: counts the file calls the programs make under $FAULT_DIR,
 * can make the Nth one fail, and checks that nothing is renamed before its
 * contents were flushed.
 *
 * Environment:
 *   FAULT_DIR=dir          calls on paths under dir, and on descriptors opened there, count
 *   FAULT_NTH=n            the nth counted call (1-based) fails instead of running
 *   FAULT_ERRNO=e          errno of that failure (default EIO)
 *   FAULT_COUNT_FILE=path  at exit: "CALLS FAILED_OP UNFLUSHED_RENAMES"
 *
 * The ops are those the programs' code reaches (nm -D on them lists the symbols):
 * open read write fsync close fchmod fchown flock fcntl rename unlink opendir stat readlink.
 * glibc's fortified spellings (__open_2, __read_chk, __readlink_chk) are what those
 * calls become where _FORTIFY_SOURCE is on by default, as on Ubuntu.
 *
 * An unflushed rename is one whose source file was written through a descriptor
 * after its last fsync: after a power cut it could come back empty. */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE /* the fortify headers turn open() into an inline wrapper */
#include <dirent.h>
#include <dlfcn.h>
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

#define EXPORT __attribute__((visibility("default")))

EXPORT int __open_2(const char *path, int flags);
EXPORT ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen);
EXPORT ssize_t __readlink_chk(const char *path, char *buf, size_t n, size_t buflen);

enum op { OP_OPEN, OP_READ, OP_WRITE, OP_FSYNC, OP_CLOSE, OP_FCHMOD, OP_FCHOWN, OP_FLOCK,
          OP_FCNTL, OP_RENAME, OP_UNLINK, OP_OPENDIR, OP_STAT, OP_READLINK, OP_COUNT };
static const char *const op_names[OP_COUNT] = {"open",   "read",  "write",  "fsync",   "close",
                                               "fchmod", "fchown", "flock", "fcntl",  "rename",
                                               "unlink", "opendir", "stat", "readlink"};

enum { MAX_FDS = 1024, MAX_FILES = 64 };

static struct {
  int ready;
  char dir[PATH_MAX];      /* FAULT_DIR, absolute */
  char real_dir[PATH_MAX]; /* the same with links resolved, as getcwd() reports it */
  char count_file[PATH_MAX];
  long nth, count;
  int err, failed_op;
  pid_t pid; /* a forked child must not overwrite the parent's count */
  signed char file_of[MAX_FDS]; /* index into files for a tracked fd, else -1 */
  struct { dev_t dev; ino_t ino; int dirty; } files[MAX_FILES];
  int nfiles;
  long unflushed;
} S;

static struct {
  int (*open)(const char *, int, ...);
  int (*open_2)(const char *, int);
  ssize_t (*read)(int, void *, size_t);
  ssize_t (*read_chk)(int, void *, size_t, size_t);
  ssize_t (*write)(int, const void *, size_t);
  int (*fsync)(int);
  int (*close)(int);
  int (*fchmod)(int, mode_t);
  int (*fchown)(int, uid_t, gid_t);
  int (*flock)(int, int);
  int (*fcntl)(int, int, ...);
  int (*rename)(const char *, const char *);
  int (*unlink)(const char *);
  DIR *(*opendir)(const char *);
  int (*stat)(const char *, struct stat *);
  int (*lstat)(const char *, struct stat *);
  int (*fstat)(int, struct stat *);
  ssize_t (*readlink)(const char *, char *, size_t);
  ssize_t (*readlink_chk)(const char *, char *, size_t, size_t);
} R;

/* memcpy because ISO C has no conversion from void * to a function pointer. */
static void resolve(void *slot, size_t size, const char *name) {
  void *sym = dlsym(RTLD_NEXT, name);
  memcpy(slot, &sym, size);
}
#define RESOLVE(field, name) resolve(&R.field, sizeof R.field, name)

static long parse_long(const char *value) {
  char *end;
  long v = strtol(value, &end, 10);
  if (end == value || *end || v < 0) {
    static const char msg[] = "fault_inject: bad number in the environment\n";
    R.write(2, msg, sizeof msg - 1);
    _exit(125);
  }
  return v;
}

static void init(void) {
  if (S.ready) return;
  S.ready = 1;
  RESOLVE(open, "open");
  RESOLVE(open_2, "__open_2");
  RESOLVE(read, "read");
  RESOLVE(read_chk, "__read_chk");
  RESOLVE(write, "write");
  RESOLVE(fsync, "fsync");
  RESOLVE(close, "close");
  RESOLVE(fchmod, "fchmod");
  RESOLVE(fchown, "fchown");
  RESOLVE(flock, "flock");
  RESOLVE(fcntl, "fcntl");
  RESOLVE(rename, "rename");
  RESOLVE(unlink, "unlink");
  RESOLVE(opendir, "opendir");
  RESOLVE(stat, "stat");
  RESOLVE(lstat, "lstat");
  RESOLVE(fstat, "fstat");
  RESOLVE(readlink, "readlink");
  RESOLVE(readlink_chk, "__readlink_chk");

  int saved = errno;
  S.pid = getpid();
  S.err = EIO;
  S.failed_op = -1;
  memset(S.file_of, -1, sizeof S.file_of);
  const char *v;
  char cwd[PATH_MAX];
  if ((v = getenv("FAULT_DIR")) && *v) {
    size_t n = strlen(v);
    if (v[0] == '/' && n < sizeof S.dir) memcpy(S.dir, v, n + 1);
    else if (getcwd(cwd, sizeof cwd) && strlen(cwd) + 1 + n < sizeof S.dir)
      strcat(strcat(strcpy(S.dir, cwd), "/"), v);
    if (!realpath(S.dir, S.real_dir)) S.real_dir[0] = '\0';
  }
  if ((v = getenv("FAULT_NTH"))) S.nth = parse_long(v);
  if ((v = getenv("FAULT_ERRNO"))) S.err = (int)parse_long(v);
  if ((v = getenv("FAULT_COUNT_FILE"))) snprintf(S.count_file, sizeof S.count_file, "%s", v);
  errno = saved;
}

__attribute__((constructor)) static void fault_init(void) { init(); }

/* Runs from exit() too, after the program's own atexit handlers. */
__attribute__((destructor)) static void fault_fini(void) {
  if (!S.count_file[0] || getpid() != S.pid) return;
  char line[96];
  int n = snprintf(line, sizeof line, "%ld %s %ld\n", S.count,
                   S.failed_op >= 0 ? op_names[S.failed_op] : "-", S.unflushed);
  int fd = R.open(S.count_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (R.write(fd, line, (size_t)n) < 0) n = 0;
  R.close(fd);
}

static int starts_dir(const char *dir, const char *path) {
  size_t n = strlen(dir);
  return n > 0 && strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

/* Whether path (relative to the working directory) lies under FAULT_DIR. Paths
 * the programs use are plain: no "..", so a textual test is enough. */
static int under(const char *path) {
  if (!S.dir[0] || !path) return 0;
  int saved = errno;
  char full[2 * PATH_MAX + 2] = "";
  if (path[0] == '/') snprintf(full, sizeof full, "%s", path);
  else if (getcwd(full, PATH_MAX)) snprintf(full + strlen(full), sizeof full - strlen(full), "/%s", path);
  int in = starts_dir(S.dir, full) || (S.real_dir[0] && starts_dir(S.real_dir, full));
  errno = saved;
  return in;
}

/* Counts a call of op; true (errno set) if it is the one to fail. */
static int fails(enum op op) {
  S.count++;
  if (S.nth == 0 || S.count != S.nth) return 0;
  S.failed_op = op;
  errno = S.err;
  return 1;
}

static int tracked(int fd) { return fd >= 0 && fd < MAX_FDS && S.file_of[fd] >= 0; }

static int path_fails(const char *path, enum op op) {
  init();
  return under(path) && fails(op);
}

static int fd_fails(int fd, enum op op) {
  init();
  return tracked(fd) && fails(op);
}

static int file_index(dev_t dev, ino_t ino) {
  for (int i = 0; i < S.nfiles; i++)
    if (S.files[i].dev == dev && S.files[i].ino == ino) return i;
  if (S.nfiles == MAX_FILES) return -1;
  S.files[S.nfiles].dev = dev;
  S.files[S.nfiles].ino = ino;
  S.files[S.nfiles].dirty = 0;
  return S.nfiles++;
}

/* Records a descriptor opened under FAULT_DIR, with the file it writes to. */
static int opened(int fd, const char *path) {
  if (fd < 0 || fd >= MAX_FDS) return fd;
  S.file_of[fd] = -1;
  struct stat st;
  int saved = errno;
  if (under(path) && R.fstat(fd, &st) == 0) {
    int i = file_index(st.st_dev, st.st_ino);
    S.file_of[fd] = (signed char)(i < 0 ? MAX_FILES : i);
  }
  errno = saved;
  return fd;
}

static void mark(int fd, int dirty) {
  if (tracked(fd) && S.file_of[fd] < MAX_FILES) S.files[S.file_of[fd]].dirty = dirty;
}

EXPORT int open(const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = __OPEN_NEEDS_MODE(flags) ? (mode_t)va_arg(ap, int) : 0;
  va_end(ap);
  return path_fails(path, OP_OPEN) ? -1 : opened(R.open(path, flags, mode), path);
}

EXPORT int __open_2(const char *path, int flags) {
  return path_fails(path, OP_OPEN) ? -1 : opened(R.open_2(path, flags), path);
}

EXPORT ssize_t read(int fd, void *buf, size_t n) {
  return fd_fails(fd, OP_READ) ? -1 : R.read(fd, buf, n);
}

EXPORT ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen) {
  return fd_fails(fd, OP_READ) ? -1 : R.read_chk(fd, buf, n, buflen);
}

EXPORT ssize_t write(int fd, const void *buf, size_t n) {
  if (fd_fails(fd, OP_WRITE)) return -1;
  ssize_t done = R.write(fd, buf, n);
  if (done > 0) mark(fd, 1);
  return done;
}

EXPORT int fsync(int fd) {
  if (fd_fails(fd, OP_FSYNC)) return -1;
  int rc = R.fsync(fd);
  if (rc == 0) mark(fd, 0);
  return rc;
}

/* On Linux the fd is gone even when close() fails, so the real close always runs. */
EXPORT int close(int fd) {
  init();
  int fail = tracked(fd) && fails(OP_CLOSE);
  if (fd >= 0 && fd < MAX_FDS) S.file_of[fd] = -1;
  int rc = R.close(fd);
  if (!fail) return rc;
  errno = S.err;
  return -1;
}

EXPORT int fchmod(int fd, mode_t mode) { return fd_fails(fd, OP_FCHMOD) ? -1 : R.fchmod(fd, mode); }

EXPORT int fchown(int fd, uid_t uid, gid_t gid) {
  return fd_fails(fd, OP_FCHOWN) ? -1 : R.fchown(fd, uid, gid);
}

EXPORT int flock(int fd, int op) { return fd_fails(fd, OP_FLOCK) ? -1 : R.flock(fd, op); }

/* The programs pass fcntl an int or nothing; a long carries either. */
EXPORT int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  long arg = va_arg(ap, long);
  va_end(ap);
  return fd_fails(fd, OP_FCNTL) ? -1 : R.fcntl(fd, cmd, arg);
}

EXPORT int rename(const char *old, const char *new) {
  init();
  if ((under(old) || under(new)) && fails(OP_RENAME)) return -1;
  struct stat st;
  int saved = errno;
  if (under(old) && R.lstat(old, &st) == 0) {
    int i = file_index(st.st_dev, st.st_ino);
    if (i >= 0 && S.files[i].dirty) S.unflushed++;
  }
  errno = saved;
  return R.rename(old, new);
}

EXPORT int unlink(const char *path) { return path_fails(path, OP_UNLINK) ? -1 : R.unlink(path); }

EXPORT DIR *opendir(const char *path) { return path_fails(path, OP_OPENDIR) ? NULL : R.opendir(path); }

EXPORT int stat(const char *path, struct stat *st) {
  return path_fails(path, OP_STAT) ? -1 : R.stat(path, st);
}

EXPORT int lstat(const char *path, struct stat *st) {
  return path_fails(path, OP_STAT) ? -1 : R.lstat(path, st);
}

EXPORT int fstat(int fd, struct stat *st) { return fd_fails(fd, OP_STAT) ? -1 : R.fstat(fd, st); }

EXPORT ssize_t readlink(const char *path, char *buf, size_t n) {
  return path_fails(path, OP_READLINK) ? -1 : R.readlink(path, buf, n);
}

EXPORT ssize_t __readlink_chk(const char *path, char *buf, size_t n, size_t buflen) {
  return path_fails(path, OP_READLINK) ? -1 : R.readlink_chk(path, buf, n, buflen);
}
