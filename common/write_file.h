// Writing a file whole: the three screens, "NUR14B.CFG" and "WIN.DAT".
//
// What a path names decides how it is written:
//
//   the path names                          it is
//   --------------------------------------  -------------------------------------
//   nothing (the empty path), or a name     written to that descriptor, as the
//   for a descriptor: /dev/stdout,          empty path is to standard output
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N
//   a file this run has read                refused: EACCES, nothing written
//   a device, a FIFO or a socket            written in place; nothing is
//                                           created or replaced; a FIFO with no
//                                           reader fails (ENXIO), never hangs
//   a regular file that cannot be replaced  rewritten in place, as a plain ">"
//   faithfully: a second hard link, a       would: truncated, then written
//   directory we may not write, a single-
//   file mount (rename gives EBUSY), an
//   owner we may not give the new file
//   a regular file, or nothing yet          replaced atomically; the new file
//                                           keeps the old one's mode, owner and
//                                           group (0666 less the umask when new)
//
// A path is taken DOS-style too: a backslash separates directories; a drive
// letter or a NUL byte names nothing here (ENOENT). Symbolic links are
// followed, so a link stays a link and its target is written.
//
// The atomic replacement is one mechanism: the bytes go to the directory's
// temporary file ".numbrella.tmp", are flushed, and the temporary is renamed
// over the target. A reader or a second node sees the old file or the new
// one, and a power cut after the rename cannot bring back an empty file. The
// writer holds a lock on its temporary from creating it to renaming it, so a
// second node waits for the first, and a temporary whose lock can be had
// while it keeps its name was left by a killed writer: the next writer into
// that directory removes it and makes its own. The name is short whatever
// the target's, and no directory is ever searched for leftovers.
#pragma once

#include <string>
#include <string_view>

enum class Flush {
  Contents,         // the contents reach the disk before the rename
  ContentsAndName,  // and the rename before the return
};

// What went wrong, with the errno and which kind of step failed.
struct WriteFailure {
  int err = 0;            // 0: written
  bool creating = false;  // the file or its temporary could not be made
};

// Writes bytes to what path names, as the table above says.
WriteFailure WriteWholeFile(const std::string& path, std::string_view bytes, Flush flush);

// The same, or stops through RunIoError naming routine and path.
void WriteFileOrStop(const std::string& path, std::string_view bytes, Flush flush,
                     const char* routine);
