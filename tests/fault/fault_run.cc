/*
 * Runs a program with the shim preloaded and configured through the environment, then reads back
 * the line of counts it leaves at exit.
 */
#include "fault_run.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "files.h"

FaultRun RunWithFaults(const std::vector<std::string>& argv, const std::string& cwd,
                       const std::string& faultDir, long nth, int err, std::string_view input) {
  std::string countDir = MakeTempDir();
  std::string countFile = countDir + "/count";
  ProcessOptions o;
  o.cwd = cwd;
  o.input = input;
  o.env = {std::string("LD_PRELOAD=") + FAULT_INJECT_SO, "FAULT_DIR=" + faultDir,
           "FAULT_COUNT_FILE=" + countFile, "FAULT_ERRNO=" + std::to_string(err),
           "FAULT_NTH=" + std::to_string(nth)};
  FaultRun r;
  r.process = RunProcess(argv, o);
  std::ifstream count(countFile);
  // A program killed by a signal leaves no count file, so the read fails and calls is -1.
  if (!(count >> r.calls >> r.failedOp >> r.unflushedRenames)) r.calls = -1;
  RemoveTree(countDir);
  return r;
}
