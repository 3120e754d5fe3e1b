// Finding a data file in a directory without regard to the case of its name.
#pragma once

#include <string>

// The name in dir that equals name, ignoring ASCII case; an exact match wins,
// then the first match in byte order. Empty when there is none. A directory
// that can't be read for want of descriptors or memory stops the program
// through RunIoError naming routine and name.
std::string FindIgnoringCase(const std::string& dir, const std::string& name, const char* routine);

// True when dir/name is a plain file (or a link to one). A look that fails
// for another reason than the file's absence stops the program as above.
bool IsPlainFile(const std::string& dir, const std::string& name, const char* routine);
