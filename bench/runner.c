/* Times whole processes: runs command A and command B alternately, RUNS
 * times each, in the working directory each names, with standard output
 * and error on /dev/null. Prints each one's median wall time and the
 * largest peak resident set any of its runs reached (wait4's ru_maxrss).
 * Usage: runner RUNS DIR_A A [ARGS...] -- DIR_B B [ARGS...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

struct job {
  const char *dir;
  char **argv;
  double *times;
  long peak_kib;
};

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static int run(struct job *j, int i) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (chdir(j->dir) != 0) { perror(j->dir); return -1; }
  double start = now();
  pid_t pid;
  if (posix_spawn(&pid, j->argv[0], &fa, NULL, j->argv, environ) != 0) {
    perror(j->argv[0]);
    return -1;
  }
  int status;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) != pid) return -1;
  double elapsed = now() - start;
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s failed (status %d)\n", j->argv[0], status);
    return -1;
  }
  if (i >= 0) j->times[i] = elapsed;
  if (ru.ru_maxrss > j->peak_kib) j->peak_kib = ru.ru_maxrss;
  return 0;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double median(double *v, int n) {
  qsort(v, n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char **argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: runner RUNS DIR_A A [ARGS...] -- DIR_B B [ARGS...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  int split = 2;
  while (split < argc && strcmp(argv[split], "--") != 0) ++split;
  if (runs < 1 || split + 2 >= argc) return 2;
  argv[split] = NULL;
  struct job jobs[2] = {{argv[2], argv + 3, calloc(runs, sizeof(double)), 0},
                        {argv[split + 1], argv + split + 2, calloc(runs, sizeof(double)), 0}};
  for (int i = -20; i < runs; ++i)  /* 20 warm-up rounds fill the page cache */
    for (int k = 0; k < 2; ++k)
      if (run(&jobs[k], i) != 0) return 1;
  for (int k = 0; k < 2; ++k)
    printf("%s %.1f %ld\n", k ? "b" : "a", median(jobs[k].times, runs) * 1e6, jobs[k].peak_kib);
  return 0;
}
