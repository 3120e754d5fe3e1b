// What the two dialogues share: the title that heads their screens, and
// their answers, which stop the program when none comes.
#pragma once

#include <string>

// Three lines: a red rule, the program's name in cyan, the rule again.
void ShowTitle();

// AskLine, AskPathLine and WaitKey (console.h), or, when input ends, the
// line "Runtime error 100 at AskLine (standard input)." (WaitKey for a key;
// a failed read gives its own number) and the exit.
std::string AskLineOrStop();
std::string AskPathLineOrStop();
int WaitKeyOrStop();
