// The lucky-number draw: the random source, the draw and its report.
#pragma once

#include <cstdint>
#include <string>

struct Draw {
  int Lotto[6];  // ascending, 1 to 43, all different
  int Play3[3];  // in drawn order, 0 to 8
};

// The seed for a time of day: second, hundredths, hour and minute, one a byte.
uint32_t SeedOf(int hour, int minute, int second, int hundredths);
uint32_t SeedFromClock();

// Advances the seed and returns a value from 0 to n - 1 (0 when n is 0).
int RandomBelow(uint32_t& seed, int n);

// The draw that follows from the seed.
Draw DrawNumbers(uint32_t& seed);

// The six numbers, each in two columns, with a blank between them.
std::string LottoColumns(const Draw& draw);
// The three digits in drawn order, with nothing between them.
std::string Play3Digits(const Draw& draw);

// Prints the "Play 3:" and "Lotto:" lines.
void ReportDraw(const Draw& draw);
