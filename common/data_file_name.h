// The system's own files, "NUR14B.CFG" and "WIN.DAT", as a display path may
// name them: a screen written there would leave the generator nothing to read.
#pragma once

#include <string_view>

// True when the typed path, taken as the generator takes it (host_path.h),
// names one of the two in the working directory: by its name in any letter
// case, or as the same file by device and inode (a link, "x/../WIN.DAT").
bool NamesDataFile(std::string_view typed);
