// Reading a whole file.
#pragma once

#include <string>

struct ReadFailure {
  int err = 0;  // 0: read
  bool opening = false;
};

ReadFailure ReadWholeFile(const std::string& path, std::string& bytes);
