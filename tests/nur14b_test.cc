// NUR14B run as a real process in a temporary working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "files.h"
#include "process.h"
#include "screens.h"

namespace {

// Six CRLF lines: the ANSI, ASCII and RIP screen paths, a Y/N answer, the BBS type number, and a
// Y/N that decides whether WIN.DAT is read. The settings lists in the tests below repeat these
// values in the same order.
constexpr char kConfig[] = "lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nY\r\n3\r\nY\r\n";
constexpr char kWinning[] = "   Winning Numbers For Saturday 5 March 95 Are: 03 12 19 27 33 41";

// Each test gets its own temporary directory, removed in TearDown even after a failed ASSERT. Run
// makes it the working directory, so the relative names in a config resolve there.
class Nur14bRun : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir); }
  ProcessResult Run(ProcessOptions o = {}) {
    o.cwd = dir;
    return RunProcess({NUR14B_PATH}, o);
  }
  std::string At(const std::string& name) { return dir + "/" + name; }
  std::string dir;
};

// The draw as the console reported it.
Draw DrawOfReport(const std::string& out) {
  // This value is returned unchanged when either label is missing, so the caller sees the problem
  // as screens that don't match.
  Draw d{};
  // Both labels are padded to nine characters, which is where the +9 below comes from.
  size_t play = out.find("Play 3:  "), lotto = out.find("Lotto:   ");
  if (play == std::string::npos || lotto == std::string::npos) return d;
  // The three digits stand side by side, so each is read as a character: "407" becomes 4, 0, 7.
  for (int k = 0; k < 3; ++k) d.Play3[k] = out[play + 9 + k] - '0';
  std::istringstream numbers(out.substr(lotto + 9));
  // Extraction skips the blanks between the numbers and reads decimal, so "03" becomes 3.
  for (int& n : d.Lotto) numbers >> n;
  return d;
}

TEST_F(Nur14bRun, WritesThreeScreensOfTheDrawItReports) {
  WriteFile(At("NUR14B.CFG"), kConfig);
  WriteFile(At("WIN.DAT"), kWinning);
  ProcessResult r = Run();
  ASSERT_EQ(r.status, 0) << r.out;
  // rfind with position 0 matches at the start or not at all, which makes this a prefix test. The
  // prefix stops before the digits, since the expected draw is taken from the output itself.
  EXPECT_EQ(r.out.rfind("\nNumbrella V1.4\nA lucky-numbers bulletin for your BBS callers\n"
                        "Selecting Next Caller's Lucky Numbers\nPlay 3:  ", 0),
            0u);
  EXPECT_NE(r.out.find("Writing Ansi Screen To:  lucky.ans\nAdding Winning Numbers To Ansi Screen\n"
                       "Writing Ascii Screen To: lucky.asc\nAdding Winning Numbers To Ascii Screen\n"
                       "Writing Rip Screen To:  lucky.rip\nAdding Winning Numbers To Rip Screen\n"
                       "Type Of BBS > Wildcat\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no control sequences into a pipe";

  // The expected screens are built in this process from the draw the program printed. That checks
  // the files byte for byte without fixing the numbers, and shows that console and screens agree
  // on one draw.
  Bulletin b;
  b.settings = {"lucky.ans", "lucky.asc", "lucky.rip", 'Y', 3, "Y"};
  b.draw = DrawOfReport(r.out);
  b.winningLine = kWinning;
  EXPECT_EQ(ReadFile(At("lucky.ans")), BuildAnsiScreen(b).bytes);
  EXPECT_EQ(ReadFile(At("lucky.asc")), BuildAsciiScreen(b).bytes);
  EXPECT_EQ(ReadFile(At("lucky.rip")), BuildRipScreen(b).bytes);
  // The exact listing also fails on a leftover file, not just on a missing screen.
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "WIN.DAT", "lucky.ans", "lucky.asc", "lucky.rip"}));
}

TEST_F(Nur14bRun, MissingConfigStopsWithItsMessageAndTouchesNothing) {
  // An existing screen shows that the config is checked before a display file is touched.
  WriteFile(At("lucky.ans"), "old");
  ProcessResult r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error... NUR14B.CFG Not Found. Run PREP14B.EXE\n");
  EXPECT_EQ(ReadFile(At("lucky.ans")), "old");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"lucky.ans"});
}

TEST_F(Nur14bRun, LooksForWinDatOnlyWhenAskedTo) {
  WriteFile(At("NUR14B.CFG"), kConfig);
  // kConfig ends in Y, so the missing WIN.DAT stops the run, and the listing below shows that no
  // screen was written first.
  ProcessResult asked = Run();
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.out, "Error... WIN.DAT Not Found. Run UPDATE.EXE\n");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"NUR14B.CFG"});

  // With N on the last line the same directory, still without WIN.DAT, gives a full run. Type 0
  // also drops the closing line.
  WriteFile(At("NUR14B.CFG"), "lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nN\r\n0\r\nN\r\n");
  ProcessResult notAsked = Run();
  EXPECT_EQ(notAsked.status, 0) << notAsked.out;
  EXPECT_EQ(CountLines(ReadFile(At("lucky.ans"))), 21);
  EXPECT_EQ(CountLines(ReadFile(At("lucky.asc"))), 18);
  EXPECT_EQ(CountLines(ReadFile(At("lucky.rip"))), 8);
  EXPECT_EQ(notAsked.out.find("Type Of BBS"), std::string::npos);
}

// The closing console line names the package of line 5; other values end
// the run after the RIP screen, as 0 does.
TEST_F(Nur14bRun, ClosesWithTheNameOfItsBbsType) {
  // An empty closing text means that the output must end right after the RIP line.
  const std::pair<const char*, const char*> cases[] = {
      {"0", ""},
      {"1", "Type Of BBS > Remote Access\n"},
      {"2", "Type Of BBS > Spitfire\n"},
      {"3", "Type Of BBS > Wildcat\n"},
      {"4", "Type Of BBS > Synchronet\n"},
      {"5", "Type Of BBS > Mystic\n"},
      {"6", ""},
      {"45", ""},
  };
  for (const auto& [line5, closing] : cases) {
    SCOPED_TRACE(line5);
    WriteFile(At("NUR14B.CFG"), std::string("lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nN\r\n") + line5 + "\r\nN\r\n");
    ProcessResult r = Run();
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string ripLine = "Writing Rip Screen To:  lucky.rip\n";
    ASSERT_NE(r.out.find(ripLine), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find(ripLine) + ripLine.size()), closing);
  }
}

TEST_F(Nur14bRun, FindsItsFilesUnderAnotherCase) {
  WriteFile(At("nur14b.cfg"), kConfig);
  WriteFile(At("Win.Dat"), "week line");
  ProcessResult r = Run();
  ASSERT_EQ(r.status, 0) << r.out;
  // The line breaks on both sides show that the text stands on a line of its own.
  EXPECT_NE(ReadFile(At("lucky.asc")).find("\r\nweek line\r\n"), std::string::npos);
}

TEST_F(Nur14bRun, ExactCaseWinsOverOtherCases) {
  WriteFile(At("NUR14B.CFG"), kConfig);
  // The rival config names other screens, so reading it by mistake would leave an other.ans
  // behind. The two spellings can exist together because the file system is case-sensitive.
  WriteFile(At("nur14b.cfg"), "other.ans\r\nother.asc\r\nother.rip\r\nN\r\n0\r\nN\r\n");
  WriteFile(At("win.dat"), "lower");
  WriteFile(At("WIN.DAT"), "upper");
  ASSERT_EQ(Run().status, 0);
  EXPECT_NE(ReadFile(At("lucky.asc")).find("\r\nupper\r\n"), std::string::npos);
  EXPECT_FALSE(Exists(At("other.ans")));
}

TEST_F(Nur14bRun, BadNumberOnLine5StopsWith106) {
  // "abc" is no number and "0x1" is hexadecimal notation. 99999 and -40000 are well-formed but lie
  // outside the signed 16-bit range of -32768 to 32767. An unknown type such as 45 is not an
  // error, as the test of the BBS types shows.
  const char* bad[] = {"abc", "99999", "0x1", "-40000"};
  for (const char* line5 : bad) {
    SCOPED_TRACE(line5);
    WriteFile(At("NUR14B.CFG"), std::string("a.ans\r\na.asc\r\na.rip\r\nN\r\n") + line5 + "\r\nN\r\n");
    ProcessResult r = Run();
    EXPECT_EQ(r.status, 106);
    // The whole output is compared, so the bad number must be found before even the banner is
    // printed.
    EXPECT_EQ(r.out, "Runtime error 106 at LoadSettings (NUR14B.CFG).\n");
    EXPECT_FALSE(Exists(At("a.ans")));
  }
}

TEST_F(Nur14bRun, ScreenPathFailuresNameTheirErrorAndPlace) {
  // The exit status repeats the number in the message: 3 for error 003, 5 for error 005. The third
  // case depends on the order of writing: the run first creates x.ans as its ANSI screen, then
  // fails on the RIP path that treats x.ans as a directory.
  struct Case {
    const char* why;
    std::string config;
    int status;
    const char* line;
  } cases[] = {
      {"missing directory", "nodir/x.ans\r\nx.asc\r\nx.rip\r\nN\r\n0\r\nN\r\n", 3,
       "Runtime error 003 at WriteAnsiScreen (nodir/x.ans).\n"},
      {"a directory", "x.ans\r\nadir\r\nx.rip\r\nN\r\n0\r\nN\r\n", 5,
       "Runtime error 005 at WriteAsciiScreen (adir).\n"},
      {"path under a file", "x.ans\r\nx.asc\r\nx.ans/x.rip\r\nN\r\n0\r\nN\r\n", 3,
       "Runtime error 003 at WriteRipScreen (x.ans/x.rip).\n"},
  };
  // The second case needs adir to exist as a directory; nodir in the first case must stay missing.
  mkdir(At("adir").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile(At("NUR14B.CFG"), c.config);
    ProcessResult r = Run();
    EXPECT_EQ(r.status, c.status);
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of reporting a plain failure.
    ASSERT_GE(r.out.size(), strlen(c.line));
    // Just the tail is compared, because the banner, the draw and the progress lines come before
    // the error.
    EXPECT_EQ(r.out.substr(r.out.size() - strlen(c.line)), c.line);
  }
}

TEST_F(Nur14bRun, WriteFailureLeavesTheOldScreenWhole) {
  WriteFile(At("NUR14B.CFG"), kConfig);
  WriteFile(At("WIN.DAT"), kWinning);
  WriteFile(At("lucky.ans"), "old ansi");
  ProcessOptions o;
  o.fileSizeLimit = 300;  // far below one screen
  ProcessResult r = Run(o);
  EXPECT_EQ(r.status, 101);
  EXPECT_NE(r.out.find("Runtime error 101 at WriteAnsiScreen (lucky.ans).\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(At("lucky.ans")), "old ansi");
  // No partial or temporary file remains, and the ASCII and RIP screens were not started after the
  // failure.
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "WIN.DAT", "lucky.ans"}));
}

TEST_F(Nur14bRun, EmptyPathsSendTheScreensToStandardOutputUnchanged) {
  // Three empty lines stand for the three empty paths; type 1 adds a closing line that must follow
  // the last screen.
  WriteFile(At("NUR14B.CFG"), "\r\n\r\n\r\nN\r\n1\r\nN\r\n");
  ProcessResult r = Run();
  ASSERT_EQ(r.status, 0);
  Bulletin b;
  b.settings = {"", "", "", 'N', 1, "N"};
  b.draw = DrawOfReport(r.out);
  // Each label must be followed directly by its screen's bytes. A line-end conversion or output in
  // the wrong order would break the comparison.
  std::string expected = "Writing Ansi Screen To:  \n" + BuildAnsiScreen(b).bytes +
                         "Writing Ascii Screen To: \n" + BuildAsciiScreen(b).bytes +
                         "Writing Rip Screen To:  \n" + BuildRipScreen(b).bytes +
                         "Type Of BBS > Remote Access\n";
  // The comparison starts after the banner and the draw and runs to the end of the output.
  EXPECT_EQ(r.out.substr(r.out.find("Writing Ansi")), expected);
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"NUR14B.CFG"});
}

TEST_F(Nur14bRun, NewScreensGetTheUmaskAndOldOnesKeepTheirMode) {
  WriteFile(At("NUR14B.CFG"), "lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nN\r\n0\r\nN\r\n");
  WriteFile(At("lucky.asc"), "old");
  // 0604 is a mode that the umask below could not produce for a new file, so finding it afterwards
  // means it was kept.
  chmod(At("lucky.asc").c_str(), 0604);
  // The child inherits this umask: 0666 without the bits of 027 gives the 0640 expected for the
  // new screen. It belongs to the whole test process, so it is restored before any assertion can
  // leave the test.
  mode_t old = umask(027);
  ProcessResult r = Run();
  umask(old);
  ASSERT_EQ(r.status, 0);
  struct stat ans, asc;
  stat(At("lucky.ans").c_str(), &ans);
  stat(At("lucky.asc").c_str(), &asc);
  EXPECT_EQ(ans.st_mode & 0777, 0640u);
  EXPECT_EQ(asc.st_mode & 0777, 0604u);
}

}  // namespace

// What a display path names decides how it is written.
class Nur14bPaths : public Nur14bRun {
 protected:
  void Configure(const std::string& ans, const std::string& asc, const std::string& rip,
                 const char* winning = "N") {
    WriteFile(At("NUR14B.CFG"), ans + "\r\n" + asc + "\r\n" + rip + "\r\nN\r\n0\r\n" + winning + "\r\n");
  }
  // Run starts the program directly; going through a shell lets a test choose where standard
  // output goes.
  ProcessResult RunInShell(const std::string& command) {
    ProcessOptions o;
    o.cwd = dir;
    return RunProcess({"/bin/sh", "-c", command}, o);
  }
};

TEST_F(Nur14bPaths, DescriptorNamesWriteToTheDescriptorTheBbsGaveUs) {
  Configure("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1");
  WriteFile(At("lucky.log"), "earlier runs\n");
  // The log is opened for appending and already has content. Opening the descriptor's name as a
  // new file could truncate it or start writing at offset 0, and the earlier line would be lost.
  ProcessResult r = RunInShell(std::string("exec '") + NUR14B_PATH + "' >>lucky.log");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string log = ReadFile(At("lucky.log"));
  EXPECT_EQ(log.rfind("earlier runs\n\nNumbrella V1.4\n", 0), 0u) << log;
  // Each pattern spans the end of a label and the first bytes of its screen, so it matches just
  // when the two are adjacent in the log.
  size_t ansi = log.find("Writing Ansi Screen To:  /dev/stdout\n\x1b[?7h");
  size_t ascii = log.find("Writing Ascii Screen To: /dev/fd/1\n \r\n");
  size_t rip = log.find("Writing Rip Screen To:  /proc/self/fd/1\n!|*|1K|");
  EXPECT_NE(ansi, std::string::npos) << log;
  EXPECT_LT(ansi, ascii);
  EXPECT_LT(ascii, rip);
  // npos is the largest size_t, so a missing RIP screen would satisfy the ordering check above.
  EXPECT_NE(rip, std::string::npos);
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "lucky.log"}));
}

TEST_F(Nur14bPaths, NeverWritesAScreenOverTheDataFilesItRead) {
  struct Case {
    std::string ans, rip;
    const char* line;
  } cases[] = {
      {"WIN.DAT", "x.rip", "Runtime error 005 at WriteAnsiScreen (WIN.DAT).\n"},
      {"x.ans", "nur14b.cfg", "Runtime error 005 at WriteRipScreen (nur14b.cfg).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ans + " " + c.rip);
    // Each case starts from an empty directory under the same path, so files from the previous
    // case cannot affect it.
    RemoveTree(dir);
    mkdir(dir.c_str(), 0700);
    // Written by hand because Configure uses the upper-case name, while the second case needs the
    // file to exist as nur14b.cfg. The final Y makes the run read WIN.DAT, which puts it among the
    // protected files.
    WriteFile(At("nur14b.cfg"), c.ans + "\r\nx.asc\r\n" + c.rip + "\r\nN\r\n0\r\nY\r\n");
    WriteFile(At("WIN.DAT"), kWinning);
    std::string config = ReadFile(At("nur14b.cfg"));
    ProcessResult r = Run();
    EXPECT_EQ(r.status, 5);
    ASSERT_GE(r.out.size(), strlen(c.line));
    EXPECT_EQ(r.out.substr(r.out.size() - strlen(c.line)), c.line);
    EXPECT_EQ(ReadFile(At("WIN.DAT")), kWinning);
    EXPECT_EQ(ReadFile(At("nur14b.cfg")), config);
  }
}

TEST_F(Nur14bPaths, DosStylePathsNameTheirFileOrNone) {
  mkdir(At("text").c_str(), 0755);
  // Backslashes act as directory separators, also after a leading dot. The console still shows the
  // path as configured, and the file keeps the case of its name.
  Configure("text\\LUCKY.ANS", "text\\lucky.asc", ".\\text\\lucky.rip");
  ProcessResult r = Run();
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Writing Ansi Screen To:  text\\LUCKY.ANS\n"), std::string::npos);
  EXPECT_EQ(ListDir(At("text")), (std::vector<std::string>{"LUCKY.ANS", "lucky.asc", "lucky.rip"}));

  // The explicit length 10 keeps the NUL and the text after it; a plain literal would end at
  // "a.ans", a valid name. The expected text stops before the NUL, which is why it is searched for
  // rather than compared with the end of the output.
  struct Case {
    std::string path;
    const char* line;
  } bad[] = {
      {"C:\\BBS\\LUCKY.ANS", "Runtime error 003 at WriteAnsiScreen (C:\\BBS\\LUCKY.ANS).\n"},
      {std::string("a.ans\0junk", 10), "Runtime error 003 at WriteAnsiScreen (a.ans"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    Configure(c.path, "x.asc", "x.rip");
    ProcessResult failed = Run();
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.out.find(c.line), std::string::npos) << failed.out;
    // Neither a file with the whole DOS path as its name nor a shortened a.ans may appear.
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"NUR14B.CFG", "text"}));
  }
}

TEST_F(Nur14bPaths, HugeDataFilesAreReadOnlyAsFarAsTheirLinesGo) {
  Configure("x.ans", "x.asc", "x.rip", "Y");
  // The line end separates the text from the NULs that follow once the file is extended.
  WriteFile(At("WIN.DAT"), std::string(kWinning) + "\r\n");
  for (const char* name : {"NUR14B.CFG", "WIN.DAT"}) {
    ASSERT_EQ(truncate(At(name).c_str(), 4L << 30), 0);  // sparse: 4 GB of NULs after the lines
  }
  ProcessOptions o;
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer reserves far more address space than this
  // 256 MiB of memory cannot hold either 4 GiB file, so reading one whole would fail here. The
  // resident-size check below also covers builds without this limit.
  o.memoryLimit = 256L << 20;
#endif
  ProcessResult r = Run(o);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_LT(r.peakRssKiB, 64 * 1024) << "peak resident set in KiB";
  EXPECT_NE(ReadFile(At("x.asc")).find(std::string("\r\n") + kWinning + "\r\n"), std::string::npos);
  RecordProperty("peak_kib", static_cast<int>(r.peakRssKiB));
}

// The week as it runs on a board: the sysop as root, the BBS as its own user.
TEST_F(Nur14bPaths, FilesWrittenByRootStayTheBbsUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as the sysop and as nobody";
  ProcessOptions asBbs;
  asBbs.uid = 65534;
  asBbs.gid = 65534;
  chmod(dir.c_str(), 0755);
  // Runs a harmless command as nobody to learn whether that user can reach the program at all. If
  // not, the test is skipped, since the failure would say nothing about ownership.
  if (RunProcess({"/usr/bin/test", "-x", NUR14B_PATH}, asBbs).status != 0)
    GTEST_SKIP() << "nobody cannot reach " << NUR14B_PATH;
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  Configure("lucky.ans", "lucky.asc", "lucky.rip", "Y");
  WriteFile(At("Win.Dat"), "last week");
  // With mode 0600 the owner alone can read these files, so a change of owner to root would shut
  // the BBS out.
  for (const char* name : {"NUR14B.CFG", "Win.Dat"}) {
    ASSERT_EQ(chown(At(name).c_str(), 65534, 65534), 0);
    chmod(At(name).c_str(), 0600);
  }
  asBbs.cwd = dir;
  // Creates the three screens as nobody, so that root's run below replaces existing files.
  ASSERT_EQ(RunProcess({NUR14B_PATH}, asBbs).status, 0);  // the BBS's own run first

  ProcessOptions asRoot;
  asRoot.cwd = dir;
  asRoot.input = "26\nDecember\n2026\n03 12 19 27 33 41\n";
  ASSERT_EQ(RunProcess({UPDATE_PATH}, asRoot).status, 0);
  // The options are reused, and the answers above were meant for the update program.
  asRoot.input = "";
  ASSERT_EQ(RunProcess({NUR14B_PATH}, asRoot).status, 0);
  for (const char* name : {"Win.Dat", "lucky.ans", "lucky.asc", "lucky.rip"}) {
    struct stat st;
    ASSERT_EQ(stat(At(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
  }
  // The ownership checks are backed by a real run: nobody must still be able to read the new
  // WIN.DAT line and replace the screens root wrote.
  ProcessResult after = RunProcess({NUR14B_PATH}, asBbs);
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_NE(ReadFile(At("lucky.asc")).find("December 2026"), std::string::npos);
}
