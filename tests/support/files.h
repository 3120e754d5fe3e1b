// Real files in a temporary directory, for the tests.
#pragma once

#include <string>
#include <vector>

// A new empty directory under TMPDIR; removed with everything in it by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names in dir, sorted.
std::vector<std::string> ListDir(const std::string& dir);
// Lines ended by CR LF.
int CountLines(const std::string& bytes);
