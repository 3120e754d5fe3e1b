// The title that heads the screens of the two dialogues, and the way they
// place their texts: by blanks before them.
#pragma once

#include <string_view>

// Writes blanks spaces, then the text.
void PutIndented(int blanks, std::string_view text);

// Three lines: a red rule, the program's name in cyan, the rule again.
void ShowTitle();
