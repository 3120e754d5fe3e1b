/*
 * A refused path leaves the output string untouched; otherwise the text is copied and each
 * backslash turned into a slash, so TEXT\A.ANS becomes TEXT/A.ANS.
 */
#include "host_path.h"

#include <algorithm>

namespace {

bool StartsWithDrive(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool ToHostPath(std::string_view typed, std::string& host) {
  if (StartsWithDrive(typed) || typed.find('\0') != std::string_view::npos) return false;
  host.assign(typed);
  std::replace(host.begin(), host.end(), '\\', '/');
  return true;
}
