// The presence check of the generator's input files.
#pragma once

// Stops the run with status 1 and the message, after a tone, when no plain
// file of that name is in the working directory or the root directory.
void RequireFile(const char* name, const char* message);
