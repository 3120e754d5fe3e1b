#include "run_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console.h"

int DosErrorNumber(int err, IoKind kind) {
  switch (err) {
  case ENOENT:
    // Creating in a missing directory is "path not found" on DOS.
    return kind == IoKind::Create ? 3 : 2;
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP:
    return 3;
  case EMFILE:
  case ENFILE:
    return 4;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case EBUSY:
  case ETXTBSY:
    return 5;
  case ENOMEM:
    return 8;
  case EBADF:
    return 6;  // "invalid handle": a descriptor's name that is not open
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return 101;
  default:
    return kind == IoKind::Read ? 100 : 101;
  }
}

void RunIoError(int number, const char* routine, const std::string& file) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", number);
  StartLine();  // a dialogue may be waiting mid-line
  PutText(head, 0);
  PutText(routine, 0);
  PutText(" (", 0);
  PutPath(file);
  PutText(").", 0);
  EndLine();
  std::exit(number);
}
