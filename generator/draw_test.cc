#include "draw.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected draws were worked out by hand-transcribing the generator's rules
// into a separate Python script (seed = seed * 134775813 + 1 mod 2^32, value
// = (seed >> 16) mod n), not by running this code.
struct DrawCase {
  const char* why;
  uint32_t seed;
  std::vector<int> lotto, play3;
};

TEST(DrawNumbers, FollowsFromTheSeed) {
  const DrawCase cases[] = {
      {"first value 0, redrawn once", 0, {17, 21, 22, 29, 32, 43}, {5, 1, 3}},
      {"13:45:30.99", 0x1E630D2D, {10, 11, 16, 19, 21, 31}, {6, 3, 8}},
      {"largest seed", 0xFFFFFFFF, {2, 19, 29, 31, 34, 42}, {1, 4, 7}},
      // Two bounded redraws would have left 30 twice (3 16 25 30 30 33).
      {"a repeat outlasting two redraws", 5, {3, 16, 17, 25, 30, 33}, {4, 6, 8}},
      // ... and here 3 twice (3 3 12 21 27 41).
      {"another", 104, {3, 7, 12, 21, 27, 41}, {5, 2, 1}},
      // Play 3 keeps its bounded redraws, so a repeat may stand (one redraw of
      // the third digit would give 4 7 7, three 4 7 6).
      {"play 3 repeat stands", 37, {11, 16, 25, 35, 39, 43}, {4, 7, 4}},
      // The second digit takes its second redraw: after one it would be 5 5 0.
      {"second digit redrawn twice", 163, {1, 8, 9, 23, 29, 36}, {5, 0, 8}},
      // ... and keeps a repeat past two (a third redraw would give 2 1 7).
      {"second digit repeat stands", 1481, {23, 25, 29, 38, 40, 41}, {2, 2, 1}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.why);
    uint32_t seed = c.seed;
    Draw d = DrawNumbers(seed);
    EXPECT_EQ(std::vector<int>(d.Lotto, d.Lotto + 6), c.lotto);
    EXPECT_EQ(std::vector<int>(d.Play3, d.Play3 + 3), c.play3);
  }
}

TEST(DrawNumbers, LottoIsAlwaysSixDifferentNumbersFrom1To43) {
  for (uint32_t seed = 0; seed < 200000; seed += 7) {
    uint32_t s = seed;
    Draw d = DrawNumbers(s);
    for (int k = 0; k < 6; ++k) {
      ASSERT_GE(d.Lotto[k], 1) << seed;
      ASSERT_LE(d.Lotto[k], 43) << seed;
      if (k > 0) {
        ASSERT_LT(d.Lotto[k - 1], d.Lotto[k]) << seed;
      }
    }
    for (int digit : d.Play3) ASSERT_LE(digit, 8) << seed;
  }
}

TEST(SeedOf, PacksSecondHundredthsHourMinute) {
  EXPECT_EQ(SeedOf(13, 45, 30, 99), 0x1E630D2Du);
  EXPECT_EQ(SeedOf(0, 0, 0, 0), 0u);
}

TEST(RandomBelow, AdvancesTheSeedEvenForZero) {
  uint32_t seed = 0;
  EXPECT_EQ(RandomBelow(seed, 0), 0);
  EXPECT_EQ(seed, 1u);
  // By hand: 1 * 134775813 + 1 = 134775814; 134775814 >> 16 = 2056;
  // 2056 = 46 * 44 + 32.
  EXPECT_EQ(RandomBelow(seed, 44), 32);
  EXPECT_EQ(seed, 134775814u);
}

TEST(DrawRows, ShowNumbersInTwoColumnsAndDigitsTogether) {
  Draw d{{3, 11, 17, 28, 35, 42}, {5, 0, 7}};
  EXPECT_EQ(LottoColumns(d), " 3 11 17 28 35 42");
  EXPECT_EQ(Play3Digits(d), "507");
}

}  // namespace
