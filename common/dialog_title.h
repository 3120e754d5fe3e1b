// The title that heads the screens of the two dialogues.
#pragma once

// Three lines: a red rule, the program's name in cyan, the rule again.
void ShowTitle();
