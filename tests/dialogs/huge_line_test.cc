// A dialogue line of any length costs no more memory than its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "files.h"
#include "process.h"

namespace {

constexpr size_t kHugeLine = 32 << 20;  // bytes; a field takes 126 characters
constexpr long kBoundKiB = 16 << 10;    // beyond what the same run with a short line takes

struct HugeCase {
  const char* what;
  const char* program;
  std::string rest;    // input after the huge line of 'x'
  int status;
  const char* file;    // what it writes, when it does
  std::string bytes;   // and that file's bytes
};

// Written a block at a time: the child's peak counts the pages it shares with
// this process when forked, so this process must not grow either.
void WriteHugeInput(const std::string& path, size_t size, const std::string& rest) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string block(1 << 16, 'x');
  for (size_t left = size; left > 0; left -= std::min(left, block.size()))
    ASSERT_EQ(std::fwrite(block.data(), 1, std::min(left, block.size()), f), std::min(left, block.size()));
  ASSERT_EQ(std::fwrite(rest.data(), 1, rest.size(), f), rest.size());
  ASSERT_EQ(std::fclose(f), 0);
}

TEST(HugeLine, IsReadToItsEndInBoundedMemory) {
  const std::string field(126, 'x');
  const HugeCase cases[] = {
      {"UPDATE's day", UPDATE_PATH, "\nMarch\n95\n01 02\n", 0, "Win.Dat",
       "   Winning Numbers For Saturday " + field + " March 95 Are: 01 02"},
      {"UPDATE's day, the input ending with it", UPDATE_PATH, "", 100, nullptr, ""},
      {"PREP14B's ANSI path", PREP14B_PATH, "\nb\nc\nn0n", 0, "NUR14B.CFG",
       field + "\r\nb\r\nc\r\nn\r\n0\r\nn\r\n"},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = MakeTempDir();
    ProcessOptions o;
    o.cwd = dir;
    o.inputFile = dir + "/input";
    WriteFile(o.inputFile, "x" + c.rest);
    ProcessResult small = RunProcess({c.program}, o);
    EXPECT_EQ(small.status, c.status) << small.out;
    RemoveTree(dir);

    dir = MakeTempDir();
    o.cwd = dir;
    o.inputFile = dir + "/input";
    WriteHugeInput(o.inputFile, kHugeLine, c.rest);
    ProcessResult huge = RunProcess({c.program}, o);
    EXPECT_EQ(huge.status, c.status) << huge.out.substr(0, 2000);
    EXPECT_LT(huge.peakRssKiB - small.peakRssKiB, kBoundKiB)
        << "peak RSS " << huge.peakRssKiB << " KiB, with a short line " << small.peakRssKiB << " KiB";
    if (c.file) {
      EXPECT_EQ(ReadFile(dir + "/" + c.file), c.bytes);
    }
    std::printf("%s: peak RSS %ld KiB (%ld KiB with a one-character line)\n", c.what,
                huge.peakRssKiB, small.peakRssKiB);
    RemoveTree(dir);
  }
}

}  // namespace
