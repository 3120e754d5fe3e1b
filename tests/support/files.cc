/*
 * Small file helpers for tests, which make a scratch directory, fill and inspect it, and remove it
 * again.
 */
#include "files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/numbrella-test.XXXXXX";
  // mkdtemp overwrites the X's in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int CountLines(const std::string& bytes) {
  int n = 0;
  // Steps past both bytes of a pair; "a\r\nb" counts 1, as the unended tail is left out.
  for (size_t i = 0; (i = bytes.find("\r\n", i)) != std::string::npos; i += 2) ++n;
  return n;
}
