// Reading a dialogue's screen back in the PC terms the programs write it in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "files.h"
#include "pty_session.h"

// Bound on every wait; only a failing test waits this long.
constexpr int kTimeoutMs = 10000;

// A text at a row and column, in a PC colour (16 and up: blinking).
struct Piece {
  int row;
  int col;
  std::string text;  // UTF-8
  int colour;
};

// Empty when the screen holds the piece in its colour; else what it holds.
std::string CheckPiece(const PtySession& s, const Piece& piece);

// The whole row as the operator sees it: `blanks` blanks, then text.
std::string Indented(int blanks, std::string_view text);

// Starts a program of ours on a 25x80 terminal in dir.
bool StartDialog(PtySession& s, const std::string& program, const std::string& dir);

// Waits for the cursor at (row, col), then types keys. After an earlier
// fatal failure it fails at once rather than wait for a dialogue gone astray.
::testing::AssertionResult TypeAt(PtySession& s, int row, int col, const std::string& keys);

// True once the pty is back in its cooked, echoing mode.
bool TerminalRestored(const PtySession& s);

// PREP14B's path questions, 39 columns each; the answers start just after.
inline const std::string kAnsiQuestion = "  Path\\FileName Of Ansi Display File : ";
inline const std::string kAsciiQuestion = "  Path\\FileName Of Ascii Display File: ";
inline const std::string kRipQuestion = "  Path\\FileName Of Rip Display File  : ";
constexpr int kAnswerColumn = 40;

// A row's text without the blanks after it.
inline std::string Trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// A dialogue on a 25x80 pseudo-terminal in a temporary working directory.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override {
    StopPty(s);
    RemoveTree(dir);
  }
  void Start(const std::string& program) { ASSERT_TRUE(StartDialog(s, program, dir)); }
  void At(int row, int col, const std::string& keys) { ASSERT_TRUE(TypeAt(s, row, col, keys)); }
  std::string Config() { return ReadFile(dir + "/NUR14B.CFG"); }
  PtySession s;
  std::string dir;
};
