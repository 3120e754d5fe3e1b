// Replacing a file whole or not at all.
#pragma once

#include <string>
#include <string_view>

enum class Durability { Cached, Synced };

// What went wrong, with the errno and which kind of step failed.
struct ReplaceFailure {
  int err = 0;  // 0: the file was replaced
  bool creating = false;  // the temporary could not be made
};

// Writes bytes to a new temporary file beside path and renames it over path.
// A link at path replaces the file it points to. The new file gets the mode of
// the one it replaces, or 0666 less the umask. Synced data reaches the disk
// before the rename, and the rename before the return. On failure the old
// file stays whole (or, when only the last flush failed, the new one is in
// place) and no temporary is left behind.
ReplaceFailure ReplaceFile(const std::string& path, std::string_view bytes,
                           Durability durability);
