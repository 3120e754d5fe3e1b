// Finding a data file in a directory without regard to the case of its name.
#pragma once

#include <string>

// The name in dir that equals name, ignoring ASCII case; an exact match wins,
// then the first match in byte order. Empty when there is none.
std::string FindIgnoringCase(const std::string& dir, const std::string& name);

// True when dir holds a plain file (or a link to one) called name, ignoring case.
bool PlainFileExists(const std::string& dir, const std::string& name);
