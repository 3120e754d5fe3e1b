// Running a program of ours as a real process, for the tests.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessOptions {
  std::string cwd;
  std::string input;                // fed to standard input, then closed
  std::string inputFile;            // else a file (or device) opened as standard input
  std::vector<std::string> env;     // NAME=VALUE, added to a small clean environment
  long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes, -1 for none
  long memoryLimit = -1;            // RLIMIT_AS in bytes, -1 for none
  uid_t uid = static_cast<uid_t>(-1);  // run as this user and group (needs root)
  gid_t gid = static_cast<gid_t>(-1);
};

struct ProcessResult {
  int status = -1;  // exit status, 128 + signal, or -1 when killed after the time-out
  std::string out, err;
  long peakRssKiB = 0;  // the largest resident set it reached
};

// Runs argv (argv[0] is a path; no shell) to its end, at most 30 s.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// Starts argv with standard output and error on /dev/null; WaitProcess ends it.
pid_t StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
// The exit status of a started process, or 128 + signal.
int WaitProcess(pid_t pid);
