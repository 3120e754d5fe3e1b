// Display paths as a sysop types them, DOS-style or POSIX, and as the file
// system takes them.
#pragma once

#include <string>
#include <string_view>

// The path as this system names it: a backslash is a directory separator, as
// the dialogue's "Path\FileName" suggests. False for a path no file here can
// have: one that starts with a drive letter and a colon, or holds a NUL byte.
bool ToHostPath(std::string_view typed, std::string& host);
