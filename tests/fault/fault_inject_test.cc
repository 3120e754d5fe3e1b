// The fault_inject shim, driven against fault_probe, and checked against the
// calls the programs really make.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "fault_run.h"
#include "files.h"

namespace {

struct Call {
  std::string op, func;
};

// The probe's "call N OP FUNCTION" lines, in order.
std::vector<Call> Listing(const std::string& out) {
  std::istringstream in(out);
  std::vector<Call> calls;
  std::string word, op, func;
  // The word "call" and the number are read but dropped: call N is found at index N - 1. Reading
  // stops at the first line that does not fit, and empty output gives an empty list.
  long n;
  while (in >> word >> n >> op >> func) calls.push_back({op, func});
  return calls;
}

// The words a command prints, one a line.
std::set<std::string> Words(const std::string& command) {
  std::set<std::string> words;
  FILE* p = popen(command.c_str(), "r");
  char line[512];
  // If popen fails, p is null and the set stays empty.
  while (p && std::fgets(line, sizeof line, p)) {
    std::string w = line;
    w.erase(w.find_last_not_of("\n") + 1);
    w = w.substr(0, w.find('@'));
    words.insert(w);
  }
  if (p) pclose(p);
  return words;
}

// Keeps a counted directory, data, beside a file outside it, so one probe run touches both sides
// of the boundary.
class FaultInject : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir();
    mkdir((root + "/data").c_str(), 0755);
    WriteFile(root + "/outside", "outside\n");
  }
  void TearDown() override { RemoveTree(root); }
  // Rebuilds data before each run, because the probe creates t.tmp with O_EXCL and also makes a
  // symlink; leftovers would make a later run fail at the wrong call. nth 0 fails nothing.
  FaultRun Probe(long nth, int err = ENOSPC, const std::string& mode = "outside") {
    RemoveTree(root + "/data");
    mkdir((root + "/data").c_str(), 0755);
    WriteFile(root + "/data/target", "old\n");
    return RunWithFaults({FAULT_PROBE, "data", mode}, root, root + "/data", nth, err);
  }
  std::string root;
};

TEST_F(FaultInject, CountsEveryWrappedCallUnderTheDirectoryAndNoOther) {
  FaultRun clean = Probe(0);
  ASSERT_EQ(clean.process.status, 0) << clean.process.err;
  std::vector<Call> calls = Listing(clean.process.out);
  // The probe does not list its calls on the outside file, so counting one of those would make the
  // totals differ.
  EXPECT_EQ(clean.calls, static_cast<long>(calls.size()));
  EXPECT_EQ(clean.failedOp, "-");
  EXPECT_EQ(clean.unflushedRenames, 0);
  std::set<std::string> funcs;
  for (const Call& c : calls) funcs.insert(c.func);
  // Type T marks the functions the shim exports, so a new wrapper also needs a call in the probe.
  EXPECT_EQ(funcs, Words("nm -D --defined-only '" FAULT_INJECT_SO "' | awk '$2 == \"T\" {print $3}'"));
}

TEST_F(FaultInject, FailingEachCallStopsTheProbeThereWithTheErrno) {
  std::vector<Call> calls = Listing(Probe(0).process.out);
  for (size_t n = 1; n <= calls.size(); ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n) + " " + calls[n - 1].func);
    // Odd calls get EIO and even ones EACCES, so a shim that ignored FAULT_ERRNO would be noticed.
    int err = n % 2 ? EIO : EACCES;
    FaultRun r = Probe(static_cast<long>(n), err);
    EXPECT_EQ(r.process.status, 1);
    EXPECT_NE(r.process.err.find("fail " + std::to_string(n) + " " + calls[n - 1].op + " " +
                                 calls[n - 1].func + " errno=" + std::to_string(err)),
              std::string::npos)
        << r.process.err;
    // The probe exits at its first failure, so no counted call may follow the nth.
    EXPECT_EQ(r.calls, static_cast<long>(n));
    EXPECT_EQ(r.failedOp, calls[n - 1].op);
  }
}

TEST_F(FaultInject, ARenameOfUnflushedContentsIsCounted) {
  FaultRun r = Probe(0, 0, "--unflushed");
  ASSERT_EQ(r.process.status, 0);
  // The rename is only counted, not blocked: target must still end up with the new contents.
  EXPECT_EQ(r.unflushedRenames, 1);
  EXPECT_EQ(ReadFile(root + "/data/target"), "new\n");
}

// Every file call the programs import is one the shim wraps, so a sweep
// under it fails each call they make.
TEST(FaultInjectCoverage, WrapsEveryFileCallTheProgramsMake) {
  const std::set<std::string> fileCalls = {
      "open", "open64", "openat", "openat64", "creat", "creat64", "__open_2", "__open64_2",
      "__openat_2", "fopen", "fopen64", "fdopen", "read", "__read_chk", "pread", "pread64",
      "readv", "write", "pwrite", "pwrite64", "writev", "fsync", "fdatasync", "sync_file_range",
      "close", "fclose", "rename", "renameat", "renameat2", "unlink", "unlinkat", "remove",
      "link", "linkat", "symlink", "chmod", "fchmod", "flock", "lockf", "fcntl", "fchmodat", "chown", "fchown", "lchown",
      "fchownat", "truncate", "ftruncate", "mkstemp", "mkostemp", "opendir", "fdopendir",
      "stat", "stat64", "lstat", "lstat64", "fstat", "fstat64", "fstatat", "fstatat64", "statx",
      "readlink", "__readlink_chk", "readlinkat", "realpath", "mkfifo", "mknod", "mkdir"};
  std::set<std::string> wrapped =
      Words("nm -D --defined-only '" FAULT_INJECT_SO "' | awk '$2 == \"T\" {print $3}'");
  // Undefined symbols have no address column, so the name is field 2 here but field 3 for the
  // defined ones above.
  std::set<std::string> used = Words("for p in " PROGRAMS "; do nm -D --undefined-only \"$p\"; done | awk '{print $2}'");
  // Guards against an nm that printed nothing, which would let the loop below pass without
  // checking a name.
  ASSERT_GT(used.size(), 10u);
  for (const std::string& name : used) {
    if (fileCalls.count(name)) {
      EXPECT_TRUE(wrapped.count(name)) << name << " is called but never failed";
    }
  }
}

}  // namespace
