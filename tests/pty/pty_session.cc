#include "pty_session.h"

#include "cp437.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vterm.h>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Rounded up, so a wait never ends before its deadline.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

void SleepMs(int ms) { poll(nullptr, 0, ms); }

int OnBell(void* user) {
  ++static_cast<PtySession*>(user)->bells;
  return 1;
}

// The emulator's answers to queries (cursor position report, device
// attributes) go back to the program as if the terminal typed them.
void OnOutput(const char* bytes, size_t len, void* user) {
  int fd = static_cast<PtySession*>(user)->masterFd;
  while (len > 0) {
    ssize_t n = write(fd, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // best effort: a full input queue drops the reply
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

VTermScreenCallbacks ScreenCallbacks() {
  VTermScreenCallbacks cb{};
  cb.bell = OnBell;
  return cb;
}

const VTermScreenCallbacks kScreenCallbacks = ScreenCallbacks();

void Feed(PtySession& s, const char* bytes, size_t len) {
  // Callbacks only fire inside vterm_input_write, so pointing them at the
  // session here keeps them valid even if the struct was moved.
  vterm_screen_set_callbacks(vterm_obtain_screen(s.vt), &kScreenCallbacks, &s);
  vterm_output_set_callback(s.vt, OnOutput, &s);
  vterm_input_write(s.vt, bytes, len);
  s.bytesRead += static_cast<long>(len);
}

// Waits up to timeoutMs for output, then reads what is there (bounded, so
// an endless writer cannot keep us here). True if anything arrived.
bool ReadAvailable(PtySession& s, int timeoutMs) {
  if (s.masterFd < 0 || s.eof) return false;
  pollfd p{s.masterFd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  bool got = false;
  char buf[4096];
  for (int i = 0; i < 64; ++i) {
    ssize_t n = read(s.masterFd, buf, sizeof buf);
    if (n > 0) {
      Feed(s, buf, static_cast<size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) s.eof = true;  // Linux reports EIO once the slave side is closed
    break;
  }
  return got;
}

bool TryReap(PtySession& s) {
  int st = 0;
  pid_t r = waitpid(s.pid, &st, WNOHANG);
  if (r == 0 || (r < 0 && errno == EINTR)) return false;
  s.reaped = true;
  if (r == s.pid && WIFEXITED(st)) s.exitStatus = WEXITSTATUS(st);
  else if (r == s.pid && WIFSIGNALED(st)) s.exitStatus = 128 + WTERMSIG(st);
  else s.exitStatus = -1;
  return true;
}

void KillAndReap(PtySession& s) {
  kill(-s.pid, SIGKILL);  // the child leads its own session and process group
  kill(s.pid, SIGKILL);
  auto deadline = After(2000);
  while (!TryReap(s) && MsLeft(deadline) > 0) SleepMs(5);
}

template <class Done>
bool WaitUntil(PtySession& s, int timeoutMs, Done done) {
  auto deadline = After(timeoutMs);
  while (!done()) {
    int left = MsLeft(deadline);
    if (left <= 0 || s.eof) return false;  // after EOF the screen cannot change
    ReadAvailable(s, std::min(left, 50));
  }
  return true;
}

std::vector<std::string> ChildEnv(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  auto put = [&env](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (name.size() < entry.size()) env.push_back(entry);
  };
  for (const char* entry : {"COLUMNS", "LINES", "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"})
    put(entry);
  for (const std::string& entry : extraEnv) put(entry);
  return env;
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& str : strings) out.push_back(str.data());
  out.push_back(nullptr);
  return out;
}

[[noreturn]] void ExecChild(char** argv, char** envp, const std::string& cwd) {
  // Ignored signals survive exec; give the program the ordinary defaults
  // even when the test runner was started in the background.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
    perror("pty_session: chdir");
    _exit(127);
  }
  environ = envp;
  execvp(argv[0], argv);
  perror("pty_session: exec");
  _exit(127);
}

bool GetCell(const PtySession& s, int row, int col, VTermScreenCell& cell) {
  if (!s.vt || row < 1 || row > s.rows || col < 1 || col > s.cols) return false;
  return vterm_screen_get_cell(vterm_obtain_screen(s.vt), VTermPos{row - 1, col - 1}, &cell) != 0;
}

std::string CellText(const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) return " ";
  std::string out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(out, cell.chars[i]);
  return out;
}

int ColourIndex(const VTermColor& c) {
  return VTERM_COLOR_IS_DEFAULT_FG(&c) || !VTERM_COLOR_IS_INDEXED(&c) ? -1 : c.indexed.idx;
}

bool OnScreen(const PtySession& s, std::string_view text) {
  for (int row = 1; row <= s.rows; ++row)
    if (RowText(s, row).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

bool StartPty(PtySession& s, const std::vector<std::string>& argv, const std::string& cwd,
              const std::vector<std::string>& extraEnv, int rows, int cols) {
  if (s.masterFd >= 0 || argv.empty() || rows < 1 || cols < 1) return false;
  // Everything the child needs is built before fork: after it, only exec.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnv(extraEnv);
  std::vector<char*> argp = CStrings(args);
  std::vector<char*> envp = CStrings(env);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);  // null termios: the kernel's cooked default
  if (pid < 0) return false;
  if (pid == 0) ExecChild(argp.data(), envp.data(), cwd);

  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);  // later sessions' children must not hold this pty open
  s = PtySession{};
  s.masterFd = fd;
  s.pid = pid;
  s.rows = rows;
  s.cols = cols;
  s.vt = vterm_new(rows, cols);
  vterm_set_utf8(s.vt, 1);
  VTermScreen* screen = vterm_obtain_screen(s.vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  return true;
}

bool SendKeys(PtySession& s, std::string_view bytes) {
  if (s.masterFd < 0) return false;
  auto deadline = After(2000);
  while (!bytes.empty()) {
    ssize_t n = write(s.masterFd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    int left = MsLeft(deadline);
    if (left <= 0) return false;
    // Input queue full: keep draining output, the program may be blocked on it.
    pollfd p{s.masterFd, POLLIN | POLLOUT, 0};
    poll(&p, 1, std::min(left, 50));
    if (p.revents & POLLIN) ReadAvailable(s, 0);
  }
  return true;
}

void Pump(PtySession& s, int ms) {
  auto deadline = After(ms);
  for (int left = ms; left > 0 && !s.eof; left = MsLeft(deadline)) ReadAvailable(s, left);
}

bool WaitForText(PtySession& s, std::string_view utf8Text, int timeoutMs) {
  return WaitUntil(s, timeoutMs, [&] { return OnScreen(s, utf8Text); });
}

bool WaitForRowText(PtySession& s, int row, std::string_view utf8Text, int timeoutMs) {
  return WaitUntil(s, timeoutMs, [&] { return RowText(s, row).find(utf8Text) != std::string::npos; });
}

bool WaitForCursor(PtySession& s, int row, int col, int timeoutMs) {
  return WaitUntil(s, timeoutMs, [&] {
    CursorPos c = Cursor(s);
    return c.row == row && c.col == col;
  });
}

std::string RowText(const PtySession& s, int row) {
  std::string out;
  VTermScreenCell cell;
  for (int col = 1; GetCell(s, row, col, cell); ++col) out += CellText(cell);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string ScreenText(const PtySession& s) {
  std::string out;
  for (int row = 1; row <= s.rows; ++row) out += RowText(s, row) + "\n";
  return out;
}

CellInfo Cell(const PtySession& s, int row, int col) {
  VTermScreenCell cell;
  if (!GetCell(s, row, col, cell)) return CellInfo{};
  CellInfo info;
  info.text = CellText(cell);
  info.fg = ColourIndex(cell.fg);
  info.blink = cell.attrs.blink;
  return info;
}

CursorPos Cursor(const PtySession& s) {
  if (!s.vt) return CursorPos{};
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
  return CursorPos{pos.row + 1, pos.col + 1};
}

int Bells(const PtySession& s) { return s.bells; }

int WaitExit(PtySession& s, int timeoutMs) {
  if (s.reaped || s.pid <= 0) return s.exitStatus;
  auto deadline = After(timeoutMs);
  while (!TryReap(s)) {
    int left = MsLeft(deadline);
    if (left <= 0) {
      KillAndReap(s);
      s.exitStatus = -1;
      return -1;
    }
    if (s.eof) SleepMs(std::min(left, 5));
    else ReadAvailable(s, std::min(left, 20));
  }
  // The child's output is already queued in the pty; a lingering grandchild
  // may keep the slave open, so drain until quiet rather than until EOF.
  auto drainDeadline = std::max(deadline, After(200));
  while (!s.eof && MsLeft(drainDeadline) > 0 && ReadAvailable(s, 20)) {
  }
  return s.exitStatus;
}

bool MasterTermios(const PtySession& s, termios& out) {
  return s.masterFd >= 0 && tcgetattr(s.masterFd, &out) == 0;
}

void SignalChild(PtySession& s, int sig) {
  if (s.pid > 0 && !s.reaped) kill(s.pid, sig);
}

void StopPty(PtySession& s) {
  if (s.pid > 0 && !s.reaped) KillAndReap(s);
  // Background processes the program left behind are still in its group,
  // which keeps the group id reserved even after the leader was reaped.
  if (s.pid > 0) kill(-s.pid, SIGKILL);
  if (s.vt) vterm_free(s.vt);
  if (s.masterFd >= 0) close(s.masterFd);
  s = PtySession{};
}
