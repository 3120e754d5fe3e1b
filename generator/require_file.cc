/*
 * The working directory is tried before the root, and a hit in either returns silently.
 */
#include "require_file.h"

#include <cstdlib>

#include "console.h"
#include "find_file.h"

void RequireFile(const char* name, const char* message) {
  if (PlainFileExists(".", name) || PlainFileExists("/", name)) return;
  SetColour(kYellow);
  Tone(1000, 50);
  PutText(message, 0);
  EndLine();
  std::exit(1);
}
