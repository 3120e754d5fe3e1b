// Runs a program under the fault_inject shim (FAULT_INJECT_SO) and collects what it did.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RunResult {
  int status;       // exit code, 128+signal if a signal ended it, -1 if killed on timeout
  std::string out;  // everything written to stdout
  std::string err;  // everything written to stderr
  long calls;       // calls the shim counted, -1 if the program never reached exit
};

// Runs argv (argv[0] is a path: no PATH search, no shell) in cwd with the shim preloaded,
// counting the file calls under faultDir. nth > 0 makes the nth counted call fail with
// errno err; nth == 0 only counts. only, if not empty, is a comma list of the ops to
// count: open read write fsync fdatasync close rename. The program gets stdinBytes on
// stdin and is killed after 20 s. Throws std::system_error if the run cannot be set up.
RunResult RunWithFaults(const std::vector<std::string>& argv, const std::string& cwd,
                        const std::string& faultDir, long nth, int err,
                        std::string_view stdinBytes = {}, const std::string& only = "");
