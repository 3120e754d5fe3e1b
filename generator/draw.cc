/*
 * Draws the day's Lotto and Play 3 numbers from a 32-bit seed and formats them for the screens and
 * the console. The caller owns the seed, and each random value advances it, so the same starting
 * seed repeats the same draw.
 */
#include "draw.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "console.h"

namespace {

bool Repeats(const int* earlier, int count, int value) {
  return std::find(earlier, earlier + count, value) != earlier + count;
}

}  // namespace

// Packs one value per byte: 13:05:30.25 gives 0x1E190D05, with seconds on top, then hundredths,
// hour and minute.
uint32_t SeedOf(int hour, int minute, int second, int hundredths) {
  return static_cast<uint32_t>(second) << 24 | static_cast<uint32_t>(hundredths) << 16 |
         static_cast<uint32_t>(hour) << 8 | static_cast<uint32_t>(minute);
}

uint32_t SeedFromClock() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  return SeedOf(local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 10000000));
}

// The multiplication wraps modulo 2^32, and the result comes from the upper 16 bits. From seed 1
// the next seed is 0x08088406; its upper half is 2056, and 2056 % 44 is 32. A zero n still
// advances the seed, but skips the division.
int RandomBelow(uint32_t& seed, int n) {
  seed = seed * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
}

Draw DrawNumbers(uint32_t& seed) {
  Draw d;
  // Lotto numbers are redrawn until they are neither 0 nor a repeat; a draw
  // that is valid at once takes the same random values as a bounded redraw.
  for (int k = 0; k < 6; ++k) {
    // Only the k slots already filled are compared. Values run from 0 to 43, so those kept are 1
    // to 43.
    do d.Lotto[k] = RandomBelow(seed, 44);
    while (d.Lotto[k] == 0 || Repeats(d.Lotto, k, d.Lotto[k]));
  }

  d.Play3[0] = RandomBelow(seed, 9);
  d.Play3[1] = RandomBelow(seed, 9);
  // At most two redraws, so a repeat can remain: 4 followed by 4, 4, 4 keeps the pair.
  for (int redraw = 0; redraw < 2; ++redraw)
    if (d.Play3[1] == d.Play3[0]) d.Play3[1] = RandomBelow(seed, 9);
  d.Play3[2] = RandomBelow(seed, 9);
  for (int redraw = 0; redraw < 2; ++redraw)
    if (Repeats(d.Play3, 2, d.Play3[2])) d.Play3[2] = RandomBelow(seed, 9);

  std::sort(d.Lotto, d.Lotto + 6);
  return d;
}

std::string LottoColumns(const Draw& d) {
  char row[24];
  std::snprintf(row, sizeof row, "%2d %2d %2d %2d %2d %2d", d.Lotto[0], d.Lotto[1], d.Lotto[2],
                d.Lotto[3], d.Lotto[4], d.Lotto[5]);
  return row;
}

std::string Play3Digits(const Draw& d) {
  return std::to_string(d.Play3[0]) + std::to_string(d.Play3[1]) + std::to_string(d.Play3[2]);
}

void ReportDraw(const Draw& d) {
  SetColour(kWhite);
  PutText("Play 3:  ", 0);
  PutText(Play3Digits(d), 0);
  EndLine();
  PutText("Lotto:   ", 0);
  for (int k = 0; k < 6; ++k) {
    if (k > 0) PutText(" ", 0);
    PutNumber(d.Lotto[k], 0);
  }
  EndLine();
}
