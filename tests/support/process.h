// Running a program of ours as a real process, for the tests.
#pragma once

#include <string>
#include <vector>

struct ProcessOptions {
  std::string cwd;
  std::string input;                // fed to standard input, then closed
  std::string inputFile;            // else a file (or device) opened as standard input
  std::vector<std::string> env;     // NAME=VALUE, added to a small clean environment
  long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes, -1 for none
};

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  long peakRssKiB = 0;  // the child's ru_maxrss
  std::string out, err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
