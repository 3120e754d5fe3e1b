/*
 * Runs programs as child processes by fork and execve. Both ways of starting one build an Exec
 * first, then fork, and ExecChild sets up descriptors, directory, limits and user before the exec.
 * RunProcess feeds the input and collects both outputs in one poll loop, then reaps the child
 * itself. StartProcess returns at once, and its pid has to go to WaitProcess to be reaped.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30000;

void Limit(int resource, long bytes) {
  if (bytes < 0) return;
  rlimit lim{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &lim);
}

// The child's argv and environment, made before fork: the concurrency tests
// start processes from several threads, and a child must not allocate.
struct Exec {
  std::vector<std::string> env;
  std::vector<char*> envp, args;
  Exec(const std::vector<std::string>& argv, const ProcessOptions& o) : env{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"} {
    env.insert(env.end(), o.env.begin(), o.env.end());
    // Taken only once env is complete, as a later insert could move the strings these pointers
    // lead into. args points into the caller's argv, which must outlive this object.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
  }
};

// After fork: only what is safe there, then exec.
[[noreturn]] void ExecChild(const Exec& e, const ProcessOptions& o, int in, int out, int err) {
  if (!o.inputFile.empty() && (in = open(o.inputFile.c_str(), O_RDONLY)) < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  signal(SIGPIPE, SIG_DFL);  // an ignored signal would stay ignored across exec
  if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
  Limit(RLIMIT_FSIZE, o.fileSizeLimit);
  Limit(RLIMIT_AS, o.memoryLimit);
  // The groups go first: once setuid has given up root, setgroups and setgid would be refused.
  if (o.gid != static_cast<gid_t>(-1) && (setgroups(0, nullptr) != 0 || setgid(o.gid) != 0)) _exit(126);
  if (o.uid != static_cast<uid_t>(-1) && setuid(o.uid) != 0) _exit(126);
  execve(e.args[0], e.args.data(), e.envp.data());
  _exit(127);
}

// An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& o) {
  Exec e(argv, o);
  int in[2], out[2], err[2];
  // Close-on-exec keeps the parent's ends out of the new program, which would otherwise hold its
  // own input open and never see it end.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return {};
  pid_t pid = fork();
  if (pid == 0) ExecChild(e, o, in[0], out[1], err[1]);
  // If the parent kept these write ends, its reads would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);

  std::signal(SIGPIPE, SIG_IGN);  // a child that does not read its input must not kill us
  size_t fed = 0;
  if (o.input.empty()) close(in[1]);
  ProcessResult r;
  bool timedOut = false;
  // poll skips negative descriptors, so -1 marks a finished stream. Input still unsent does not
  // keep the loop going.
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {o.input.empty() ? -1 : in[1], POLLOUT, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    int n = poll(fds, 3, kTimeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      kill(pid, SIGKILL);
      timedOut = true;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
      else { close(fds[i].fd); fds[i].fd = -1; }
    }
    if (fds[2].fd >= 0 && fds[2].revents) {
      ssize_t put = write(in[1], o.input.data() + fed, o.input.size() - fed);
      if (put > 0) fed += static_cast<size_t>(put);
      if (put <= 0 || fed == o.input.size()) { close(in[1]); fds[2].fd = -1; }
    }
  }
  for (int i = 0; i < 3; ++i)
    if (fds[i].fd >= 0) close(fds[i].fd);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child alone, not of others run before it.
  wait4(pid, &status, 0, &usage);
  r.status = timedOut ? -1 : StatusOf(status);
  r.peakRssKiB = usage.ru_maxrss;
  return r;
}

pid_t StartProcess(const std::vector<std::string>& argv, const ProcessOptions& o) {
  Exec e(argv, o);
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC), out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = fork();
  if (pid == 0) ExecChild(e, o, in, out, out);
  close(in);
  close(out);
  return pid;
}

int WaitProcess(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return StatusOf(status);
}
