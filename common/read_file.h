// Reading a data file, only as far as its lines can go.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

// The first limit bytes of the file at path (all of it when shorter), in
// memory and time bounded by limit whatever the file's size; stops through
// RunIoError naming routine and path.
std::string ReadFileOrStop(const std::string& path, size_t limit, const char* routine);

// True when st is a file this run has read, so that nothing writes over it.
bool WasReadThisRun(const struct stat& st);
