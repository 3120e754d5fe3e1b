// The fault_inject shim and fault_run, driven against fault_probe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "fault_run.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

struct Call {
  std::string family, func;
};

// The probe's "call N FAMILY FUNCTION" lines, in order.
std::vector<Call> Listing(const std::string& out) {
  std::istringstream in(out);
  std::vector<Call> calls;
  std::string word, family, func;
  long n;
  while (in >> word >> n >> family >> func) calls.push_back({family, func});
  return calls;
}

std::string FailLine(size_t n, const Call& c, int err) {
  return "fail " + std::to_string(n) + " " + c.family + " " + c.func +
         " errno=" + std::to_string(err) + " (" + std::strerror(err) + ")";
}

bool Has(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// root/data is FAULT_DIR. root/data2 shares its name as a string prefix but is outside.
class FaultInject : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fault_inject_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directory(root_ / "data");
    fs::create_directory(root_ / "data2");
    Spit(root_ / "data2" / "outside", "outside\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Data(const char* name) const { return root_ / "data" / name; }

  // Runs the probe on a fresh data/ holding only the old target.
  RunResult Probe(long nth, int err = ENOSPC, const std::string& only = "",
                  const std::string& dirArg = "data", const std::string& faultDir = "") {
    for (const fs::directory_entry& e : fs::directory_iterator(root_ / "data")) fs::remove_all(e);
    Spit(Data("target"), "old\n");
    return RunWithFaults({FAULT_PROBE, dirArg, "data2/outside", "data/../data2/outside", FAULT_PROBE},
                         root_.string(), faultDir.empty() ? (root_ / "data").string() : faultDir,
                         nth, err, {}, only);
  }

  fs::path root_;
};

TEST_F(FaultInject, CountsExactlyTheCallsUnderFaultDir) {
  RunResult first = Probe(0);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Slurp(Data("target")), "hello world\n");
  EXPECT_EQ(first.calls, static_cast<long>(Listing(first.out).size()));
  EXPECT_EQ(Probe(0).calls, first.calls);

  std::set<std::string> funcs;
  for (const Call& c : Listing(first.out)) funcs.insert(c.func);
  EXPECT_EQ(funcs, (std::set<std::string>{"open", "open64", "openat", "openat64", "creat", "creat64",
                                          "__open_2", "__open64_2", "__openat_2", "__openat64_2",
                                          "read", "__read_chk", "write", "fsync", "fdatasync",
                                          "close", "rename", "renameat", "renameat2"}));

  // Other spellings of the same directory, by the program or in FAULT_DIR.
  fs::create_directory_symlink("data", root_ / "link");
  const std::string abs = (root_ / "data").string(), link = (root_ / "link").string();
  const std::pair<std::string, std::string> spellings[] = {
      {abs, abs}, {abs, abs + "//"}, {"data", "data"}, {"data", link}, {"link", link}};
  for (const auto& [dirArg, faultDir] : spellings) {
    SCOPED_TRACE("probe dir " + dirArg + ", FAULT_DIR " + faultDir);
    RunResult r = Probe(0, ENOSPC, "", dirArg, faultDir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.calls, first.calls);
  }
}

TEST_F(FaultInject, FailingEachCallStopsTheProgramAtThatCall) {
  RunResult count = Probe(0);
  ASSERT_EQ(count.status, 0) << count.err;
  const std::vector<Call> calls = Listing(count.out);
  ASSERT_EQ(static_cast<long>(calls.size()), count.calls);
  ASSERT_GE(calls.size(), 6u);
  ASSERT_EQ(calls[5].func, "rename");
  // What data/t.tmp holds when each call before the rename fails: none ran.
  const std::optional<std::string> tmpAfter[] = {std::nullopt, "", "hello ", "hello world\n",
                                                 "hello world\n"};

  for (size_t n = 1; n <= calls.size(); ++n) {
    const Call& c = calls[n - 1];
    SCOPED_TRACE("failing call " + std::to_string(n) + " " + c.func);
    RunResult r = Probe(static_cast<long>(n));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, FailLine(n, c, ENOSPC))) << r.err;
    EXPECT_EQ(Listing(r.out).size(), n);
    EXPECT_EQ(r.calls, static_cast<long>(n));  // written by the shim during exit()
    EXPECT_EQ(Slurp(Data("target")), n <= 6 ? "old\n" : "hello world\n");
    if (n <= 5) {
      EXPECT_EQ(Slurp(Data("t.tmp")), tmpAfter[n - 1]);
    }
    if (c.family == "close") {
      EXPECT_TRUE(Has(r.err, "fd closed")) << r.err;
    }
  }
}

TEST_F(FaultInject, InjectedErrnoReachesTheProgram) {
  const Call write{"write", "write"};
  for (int err : {ENOSPC, EIO, EACCES, EFBIG}) {
    RunResult r = Probe(2, err);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, FailLine(2, write, err))) << r.err;
  }
}

TEST_F(FaultInject, OnlyRestrictsCountingToTheNamedOps) {
  const std::vector<Call> calls = Listing(Probe(0).out);
  const std::vector<std::set<std::string>> lists = {
      {"write", "fsync"}, {"open"}, {"read"}, {"fdatasync"}, {"close"}, {"rename"}};
  for (const std::set<std::string>& ops : lists) {
    std::string only;
    for (const std::string& op : ops) only += (only.empty() ? "" : ",") + op;
    SCOPED_TRACE("FAULT_ONLY=" + only);
    long expected = 0;
    size_t first = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (!ops.count(calls[i].family)) continue;
      ++expected;
      if (!first) first = i + 1;
    }
    ASSERT_GT(first, 0u);
    EXPECT_EQ(Probe(0, ENOSPC, only).calls, expected);
    RunResult r = Probe(1, EIO, only);
    EXPECT_TRUE(Has(r.err, FailLine(first, calls[first - 1], EIO))) << r.err;
  }

  RunResult bad = Probe(0, ENOSPC, "write,bogus");
  EXPECT_EQ(bad.status, 125);
  EXPECT_TRUE(Has(bad.err, "FAULT_ONLY")) << bad.err;
}

TEST_F(FaultInject, RunnerFeedsStdinAndReportsTheEnding) {
  const std::string dir = (root_ / "data").string();
  std::string input(3 << 20, '\0');  // far more than a pipe holds, both ways
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7 + i / 4096);
  RunResult echo = RunWithFaults({FAULT_PROBE, "--echo"}, root_.string(), dir, 0, 0, input);
  EXPECT_EQ(echo.status, 0);
  EXPECT_TRUE(echo.out == input);
  EXPECT_EQ(echo.calls, 0);  // stdin and stdout are not under FAULT_DIR

  RunResult sig = RunWithFaults({FAULT_PROBE, "--signal"}, root_.string(), dir, 0, 0);
  EXPECT_EQ(sig.status, 128 + SIGTERM);
  EXPECT_EQ(sig.calls, -1);

  RunResult missing = RunWithFaults({(root_ / "nonesuch").string()}, root_.string(), dir, 0, 0);
  EXPECT_EQ(missing.status, 127);
  EXPECT_TRUE(Has(missing.err, "cannot exec")) << missing.err;
}

}  // namespace
