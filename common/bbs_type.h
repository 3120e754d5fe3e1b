// The BBS packages whose pause code the screens end with.
#pragma once

#include <string_view>

struct BbsPackage {
  int type;
  const char* name;           // as in "Type Of BBS > Remote Access"
  std::string_view trailer;   // the pause line, without its CR LF
  bool ripTrailer;            // the RIP screen ends with it too
};

// The package of a BBS type; null for 0 and any type outside the table.
const BbsPackage* FindBbsPackage(int type);
