// Running a program under the fault_inject shim (FAULT_INJECT_SO).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "process.h"

struct FaultRun {
  ProcessResult process;
  long calls = -1;             // file calls the shim counted; -1 if the program never reached exit
  std::string failedOp;        // the op of the call that was failed, "-" for none
  long unflushedRenames = -1;  // renames of files written since their last fsync
};

// Runs argv in cwd with the shim counting the file calls under faultDir; nth > 0
// makes the nth of them fail with errno err. The program gets input on stdin.
FaultRun RunWithFaults(const std::vector<std::string>& argv, const std::string& cwd,
                       const std::string& faultDir, long nth, int err, std::string_view input = {});
