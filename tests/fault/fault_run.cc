#include "fault_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(20);

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

void MakePipe(Fd& r, Fd& w) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) Fail("pipe2");
  r.fd = p[0];
  w.fd = p[1];
}

// A child that exits without reading its stdin must not kill us with SIGPIPE.
struct IgnoreSigpipe {
  struct sigaction old {};
  IgnoreSigpipe() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &old);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &old, nullptr); }
};

// Where the shim leaves its count; empty if the program never got to exit.
struct CountFile {
  std::string path;
  CountFile() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/fault_count_XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) Fail("mkstemp");
    ::close(fd);
  }
  ~CountFile() { ::unlink(path.c_str()); }
  long Read() const {
    std::ifstream in(path);
    long n = -1;
    return in >> n ? n : -1;
  }
};

std::vector<std::string> ChildEnv(const std::string& faultDir, long nth, int err,
                                  const std::string& only, const std::string& countFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    if (!kv.starts_with("FAULT_") && !kv.starts_with("LD_PRELOAD=")) env.emplace_back(kv);
  }
  env.push_back(std::string("LD_PRELOAD=") + FAULT_INJECT_SO);
  env.push_back("FAULT_DIR=" + faultDir);
  env.push_back("FAULT_COUNT_FILE=" + countFile);
  env.push_back("FAULT_ERRNO=" + std::to_string(err));
  if (nth > 0) env.push_back("FAULT_NTH=" + std::to_string(nth));
  if (!only.empty()) env.push_back("FAULT_ONLY=" + only);
  return env;
}

std::vector<char*> CStrings(const std::vector<std::string>& v) {
  std::vector<char*> p;
  for (const std::string& s : v) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

void ChildSays(const char* msg, const char* arg) {
  for (const char* s : {"fault_run: ", msg, arg, "\n"})
    if (::write(2, s, std::char_traits<char>::length(s)) < 0) break;
}

// After fork: async-signal-safe calls only.
[[noreturn]] void Child(int in, int out, int err, const char* cwd, char* const* argv,
                        char* const* envp) {
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
  signal(SIGPIPE, SIG_DFL);  // an ignored signal would stay ignored across exec
  if (chdir(cwd) != 0) {
    ChildSays("cannot chdir to ", cwd);
    _exit(127);
  }
  execve(argv[0], argv, envp);
  ChildSays("cannot exec ", argv[0]);
  _exit(127);
}

// Reads what is there; closes on end of file or error.
void Drain(Fd& f, short revents, std::string& to) {
  if (f.fd < 0 || revents == 0) return;
  char buf[65536];
  ssize_t n = ::read(f.fd, buf, sizeof buf);
  if (n > 0) to.append(buf, static_cast<size_t>(n));
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) f.Close();
}

// Feeds stdin and drains stdout and stderr until both close; false on timeout.
bool Pump(Fd& in, Fd& out, Fd& err, std::string_view input, RunResult& r,
          Clock::time_point deadline) {
  if (input.empty()) in.Close();
  for (Fd* f : {&in, &out, &err})
    if (f->fd >= 0) fcntl(f->fd, F_SETFL, O_NONBLOCK);
  size_t sent = 0;
  while (out.fd >= 0 || err.fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p[3] = {{in.fd, POLLOUT, 0}, {out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
    if (poll(p, 3, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    if (in.fd >= 0 && p[0].revents) {
      ssize_t n = ::write(in.fd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) in.Close();
    }
    Drain(out, p[1].revents, r.out);
    Drain(err, p[2].revents, r.err);
  }
  return true;
}

// Waits for the child; false on timeout.
bool Reap(pid_t pid, Clock::time_point deadline, int& status) {
  for (;;) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno != EINTR) Fail("waitpid");
    if (Clock::now() >= deadline) return false;
    usleep(2000);
  }
}

}  // namespace

RunResult RunWithFaults(const std::vector<std::string>& argv, const std::string& cwd,
                        const std::string& faultDir, long nth, int err,
                        std::string_view stdinBytes, const std::string& only) {
  if (argv.empty()) throw std::system_error(EINVAL, std::generic_category(), "empty argv");
  CountFile count;
  std::vector<std::string> env = ChildEnv(faultDir, nth, err, only, count.path);
  std::vector<char*> args = CStrings(argv), envp = CStrings(env);
  Fd inR, inW, outR, outW, errR, errW;
  MakePipe(inR, inW);
  MakePipe(outR, outW);
  MakePipe(errR, errW);
  IgnoreSigpipe sigpipe;
  Clock::time_point deadline = Clock::now() + kTimeout;

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) Child(inR.fd, outW.fd, errW.fd, cwd.c_str(), args.data(), envp.data());
  inR.Close();
  outW.Close();
  errW.Close();

  RunResult r{-1, "", "", -1};
  int status = 0;
  bool finished = Pump(inW, outR, errR, stdinBytes, r, deadline);
  finished = finished && Reap(pid, deadline, status);
  if (!finished) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return r;
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.calls = count.Read();
  return r;
}
