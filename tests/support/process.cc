#include "process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30000;

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const ProcessOptions& o,
                            int in, int out, int err) {
  if (!o.inputFile.empty() && (in = open(o.inputFile.c_str(), O_RDONLY)) < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
  if (o.fileSizeLimit >= 0) {
    rlimit lim{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  env.insert(env.end(), o.env.begin(), o.env.end());
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : const_cast<std::vector<std::string>&>(argv)) args.push_back(a.data());
  args.push_back(nullptr);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& o) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return {};
  pid_t pid = fork();
  if (pid == 0) ExecChild(argv, o, in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);

  std::signal(SIGPIPE, SIG_IGN);
  size_t fed = 0;
  if (o.input.empty()) close(in[1]);
  ProcessResult r;
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {o.input.empty() ? -1 : in[1], POLLOUT, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 3, kTimeoutMs) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      else { close(fds[i].fd); fds[i].fd = -1; }
    }
    if (fds[2].fd >= 0 && fds[2].revents) {
      ssize_t n = write(in[1], o.input.data() + fed, o.input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      if (n <= 0 || fed == o.input.size()) { close(in[1]); fds[2].fd = -1; }
    }
  }
  for (int i = 0; i < 3; ++i)
    if (fds[i].fd >= 0) close(fds[i].fd);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.peakRssKiB = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}
