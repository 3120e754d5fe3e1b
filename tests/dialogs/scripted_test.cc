// The dialogues scripted through a pipe: plain lines for the texts, single
// bytes for the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "process.h"

namespace {

// Runs the two dialogue programs with all their input supplied up front, then checks the exit
// status, the transcript and the files left behind. Every test works in a fresh temporary
// directory, which is also the program's working directory, so NUR14B.CFG and Win.Dat land where
// the assertions look. The table-driven tests swap that directory between cases to keep one case's
// files out of the next. Paths and texts are consumed as lines, while the settings keys are single
// bytes that need no line end.
constexpr char kSameName[] = "  Cannot Use The Same Name For Both Files!";
constexpr char kDataFileName[] = "  Cannot Use The Name Of A Data File!";

class Scripted : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  // Starts the program inside dir, because the programs name their files relative to the working
  // directory. A failing program shows only in the returned status, so each test has to check it.
  ProcessResult Run(const char* program, const std::string& input) {
    ProcessOptions o;
    o.cwd = dir;
    o.input = input;
    return RunProcess({program}, o);
  }
  std::string At(const std::string& name) { return dir + "/" + name; }
  // Tests may point this at a new directory midway, but must remove the old one first, since
  // TearDown removes only the directory named here at the end.
  std::string dir;
};

// Counts repetitions, not bytes: Times(126, "\xC3\xA9") is 126 characters but 252 bytes. The tests
// of the two length limits rely on that difference.
std::string Times(int n, const std::string& text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// Counts matches that do not overlap, as the search resumes behind each hit. The text looked for
// must not be empty, or the position would never advance and the loop would not end.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t i = 0; (i = text.find(what, i)) != std::string::npos; i += what.size()) ++n;
  return n;
}

TEST_F(Scripted, Prep14bTakesThePathsAsLinesAndTheKeysAsBytes) {
  ProcessResult r = Run(PREP14B_PATH, "/bbs/a.ans\n/bbs/a.asc\n/bbs/a.rip\ny3N");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(At("NUR14B.CFG")), "/bbs/a.ans\r\n/bbs/a.asc\r\n/bbs/a.rip\r\ny\r\n3\r\nN\r\n");
  // The transcript is plain text carrying the answers.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\a'), std::string::npos);
  // A pipe echoes nothing, so the answers can stand behind their questions only if the program
  // writes them itself.
  EXPECT_NE(r.out.find("\n  Path\\FileName Of Ansi Display File : /bbs/a.ans\n"
                       "  Path\\FileName Of Ascii Display File: /bbs/a.asc\n"
                       "  Path\\FileName Of Rip Display File  : /bbs/a.rip\n"),
            std::string::npos)
      << r.out;
  std::string done = "\n\n" + std::string(33, ' ') + "Done!\n";
  EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done);
}

struct PathCase {
  const char* what;
  std::string input;
  std::string config;  // what NUR14B.CFG holds then
  // How often the same-name message must appear. It tells a path that was refused and asked again
  // from one accepted at once.
  size_t refusals;
};

// Equal ANSI and ASCII paths bring both questions back, while a clashing RIP path repeats only its
// own. In "a\na\nb\nc\nd\nn0n" the second a is refused, b and c answer the repeated pair and d is
// the RIP path. Of the length limits, whichever is reached first cuts: 126 two-byte characters are
// 252 bytes, so the character limit acts, but 85 euro signs already fill 255 bytes.
TEST_F(Scripted, Prep14bPathQuestions) {
  const PathCase cases[] = {
      {"equal ANSI and ASCII paths are asked again", "a\na\nb\nc\nd\nn0n",
       "b\r\nc\r\nd\r\nn\r\n0\r\nn\r\n", 1},
      {"two empty paths count as equal", "\n\nb\nc\nd\nn0n", "b\r\nc\r\nd\r\nn\r\n0\r\nn\r\n", 1},
      {"a backslash separates directories as a slash does", "text\\a\ntext/a\ntext/b\ntext/c\ntext\\c\nd\nn0n",
       "text/b\r\ntext/c\r\nd\r\nn\r\n0\r\nn\r\n", 2},
      {"paths that differ in case are two files", "a\nA\na.RIP\nn0n",
       "a\r\nA\r\na.RIP\r\nn\r\n0\r\nn\r\n", 0},
      {"a RIP path equal to the ANSI path is asked again", "a\nb\na\nc\nn0n",
       "a\r\nb\r\nc\r\nn\r\n0\r\nn\r\n", 1},
      {"a RIP path equal to the ASCII path is asked again", "a\nb\nb\na\nc\nn0n",
       "a\r\nb\r\nc\r\nn\r\n0\r\nn\r\n", 2},
      {"empty paths all go to standard output, harming nothing", "\nb\n\nn0n",
       "\r\nb\r\n\r\nn\r\n0\r\nn\r\n", 0},
      {"CR LF lines; a path keeps its bytes, UTF-8 and all",
       "a\r\nb\r\ncaf\xC3\xA9\xE2\x82\xAC\r\nn0n",
       "a\r\nb\r\ncaf\xC3\xA9\xE2\x82\xAC\r\nn\r\n0\r\nn\r\n", 0},
      {"a Latin-1 byte, tab and CR inside a path are bytes of its name",
       "a\tb\r.ans\nGl\xFC" "ck\nc\nn0n", "a\tb\r.ans\r\nGl\xFC" "ck\r\nc\r\nn\r\n0\r\nn\r\n", 0},
      {"line ends between the keys are wrong keys, forgotten", "a\nb\nc\ny\n3\nN\n",
       "a\r\nb\r\nc\r\ny\r\n3\r\nN\r\n", 0},
      // A field takes 126 characters, and a line of NUR14B.CFG 255 bytes.
      {"a long path keeps its first 126 characters", Times(130, "\xC3\xA9") + "\nb\nc\nn0n",
       Times(126, "\xC3\xA9") + "\r\nb\r\nc\r\nn\r\n0\r\nn\r\n", 0},
      {"and no more than 255 bytes of them, whole", Times(100, "\xE2\x82\xAC") + "\nb\nc\nn0n",
       Times(85, "\xE2\x82\xAC") + "\r\nb\r\nc\r\nn\r\n0\r\nn\r\n", 0},
  };
  for (const PathCase& c : cases) {
    // With a fresh directory, a run that writes nothing cannot pass on the settings of the case
    // before.
    RemoveTree(dir);
    dir = MakeTempDir();
    ProcessResult r = Run(PREP14B_PATH, c.input);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
    EXPECT_EQ(ReadFile(At("NUR14B.CFG")), c.config) << c.what;
    EXPECT_EQ(Count(r.out, kSameName), c.refusals) << c.what << "\n" << r.out;
  }
}

// Neither data file exists in the new directory, so the names alone are refused, in any case and
// behind a ".\" prefix. Each question is refused once and then answered: win.dat then a,
// NUR14B.CFG then b, .\Win.Dat then c.
TEST_F(Scripted, Prep14bRefusesTheDataFilesAndAsksTheSameQuestionAgain) {
  ProcessResult r = Run(PREP14B_PATH, "win.dat\na\nNUR14B.CFG\nb\n.\\Win.Dat\nc\nn0n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(At("NUR14B.CFG")), "a\r\nb\r\nc\r\nn\r\n0\r\nn\r\n");
  EXPECT_NE(r.out.find("  Path\\FileName Of Rip Display File  : .\\Win.Dat\n" + std::string(kDataFileName) +
                       "\n  Path\\FileName Of Rip Display File  : c\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, kDataFileName), 3u) << r.out;
  EXPECT_EQ(Count(r.out, kSameName), 0u) << r.out;
}

TEST_F(Scripted, UpdateTakesFourLines) {
  ProcessResult r = Run(UPDATE_PATH, "5\nMarch\n95\n03 12 19 27 33 41\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(At("Win.Dat")), "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_NE(r.out.find("\n                                  Done!\n"), std::string::npos) << r.out;

  // This run goes over the longer line of the first one, so anything left of the old text would
  // show in the comparison.
  ProcessResult empty = Run(UPDATE_PATH, "\n\n\n\n");
  ASSERT_EQ(empty.status, 0) << empty.out;
  EXPECT_EQ(ReadFile(At("Win.Dat")),
            "   Winning Numbers For Saturday "  // the head, 32 characters
            "  "                                // the blanks between the empty day, month and year
            " Are: ");                          // 40 in all
}

// Texts end up on the screens: UTF-8 in CP437, what CP437 lacks dropped.
TEST_F(Scripted, UpdateTakesItsTextsInCp437) {
  // The cursor-key sequence before 01 must vanish whole, leaving no stray "[A" in the numbers.
  ProcessResult r = Run(UPDATE_PATH, "1\r\nM\xC3\xA4rz\xE2\x82\xAC\r\n2026\r\n\x1b[A01\r\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(At("Win.Dat")), "   Winning Numbers For Saturday 1 M\x84rz 2026 Are: 01");
  // The file holds the CP437 byte 0x84, but the transcript shows the same letter in UTF-8. The
  // line end directly after "rz" proves that the euro sign was not shown either.
  EXPECT_NE(r.out.find("\xE2\x96\x92" "M\xC3\xA4rz\n"), std::string::npos) << r.out;  // after its shades
}

// One file, whatever the case of its name: the one there is replaced.
TEST_F(Scripted, UpdateReplacesWhicheverCaseOfWinDatExists) {
  // The empty name stands for a directory without the file, where Win.Dat is created.
  for (const char* name : {"", "WIN.DAT", "win.dat", "Win.Dat"}) {
    RemoveTree(dir);
    dir = MakeTempDir();
    if (*name) WriteFile(At(name), "old line");
    ProcessResult r = Run(UPDATE_PATH, "1\nApril\n2026\n01 02 03 04 05 06\n");
    std::string kept = *name ? name : "Win.Dat";
    EXPECT_EQ(r.status, 0) << name;
    // Comparing the whole listing catches both a second file in another case and any temporary
    // file left over.
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{kept}) << name;
    EXPECT_EQ(ReadFile(At(kept)), "   Winning Numbers For Saturday 1 April 2026 Are: 01 02 03 04 05 06")
        << name;
  }
}

struct CutCase {
  const char* program;
  std::string input;
  const char* routine;  // where the input ran out
};

// One file of answers for both programs, one after the other: each reads
// its own lines, even though a file is read in blocks.
TEST_F(Scripted, OneFileAnswersBothProgramsInTurn) {
  ProcessOptions o;
  o.cwd = dir;
  o.inputFile = At("answers");
  WriteFile(o.inputFile, "a.ans\na.asc\na.rip\nn0Y5\nMarch\n95\n01 02 03 04 05 06\n");
  // The shell puts the two paths in $0 and $1 and hands both programs the same open input, so they
  // share one read position. PREP14B must leave it right after its last key: in "n0Y5" the Y is
  // its own and the 5 is already UPDATE's day. The && lets the one status cover both runs.
  ProcessResult r = RunProcess({"/bin/sh", "-c", "\"$0\" && \"$1\"", PREP14B_PATH, UPDATE_PATH}, o);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(At("NUR14B.CFG")), "a.ans\r\na.asc\r\na.rip\r\nn\r\n0\r\nY\r\n");
  EXPECT_EQ(ReadFile(At("Win.Dat")), "   Winning Numbers For Saturday 5 March 95 Are: 01 02 03 04 05 06");
}

// Input that ends while a question waits is a read error, and nothing is written.
TEST_F(Scripted, EndOfInputStopsWithError100AndWritesNothing) {
  const CutCase cases[] = {
      {PREP14B_PATH, "", "AskLine"},
      {PREP14B_PATH, "a\n", "AskLine"},
      {PREP14B_PATH, "a\na\n", "AskLine"},  // in the questions asked again
      {PREP14B_PATH, "a\nb\n", "AskLine"},
      {PREP14B_PATH, "a\nb\nc", "WaitKey"},  // a last line without its line end counts
      {PREP14B_PATH, "a\nb\nc\n", "WaitKey"},
      {PREP14B_PATH, "a\nb\nc\ny", "WaitKey"},
      {PREP14B_PATH, "a\nb\nc\ny3x", "WaitKey"},
      {UPDATE_PATH, "", "AskLine"},
      {UPDATE_PATH, "5\nMarch\n95\n", "AskLine"},
  };
  for (const CutCase& c : cases) {
    // The std::string makes this compare the text of the paths and not two pointers.
    std::string old = c.program == std::string(PREP14B_PATH) ? "NUR14B.CFG" : "WIN.DAT";
    WriteFile(At(old), "the old file");
    ProcessResult r = Run(c.program, c.input);
    std::string what = std::string(c.program) + " with \"" + c.input + "\"";
    EXPECT_EQ(r.status, 100) << what;
    // The message has to be the last line of the output and start on a line of its own, even
    // though the cursor was waiting behind a question.
    std::string line = std::string("Runtime error 100 at ") + c.routine + " (standard input).\n";
    ASSERT_GE(r.out.size(), line.size()) << what;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size() - 1), "\n" + line) << what << "\n" << r.out;
    // The old file must be the only entry, so a half-written or temporary file fails the case as
    // well.
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{old}) << what;
    EXPECT_EQ(ReadFile(At(old)), "the old file") << what;
    // The cases change from one program to the other, and a leftover NUR14B.CFG beside WIN.DAT
    // would break the listing check.
    RemoveTree(dir);
    dir = MakeTempDir();
  }
}

}  // namespace
