// The product's own texts, shared by the banner and all three screens.
#pragma once

// Shown inside the box of the ANSI and ASCII screens and atop the RIP screen;
// the box layout needs exactly 20 characters.
inline constexpr char kCaption[] = "Numbrella Lucky Pick";
static_assert(sizeof kCaption - 1 == 20);

// The RIP screen draws it from x 217 inside the inner panel, whose inner
// edge is near x 448: at 8 pixels a character, 28 fit. The ANSI and ASCII
// screens carry the same line.
inline constexpr char kCreditText[] = "Numbrella V1.4 - Good Luck";
static_assert(sizeof kCreditText - 1 <= 28);
inline constexpr char kContactLine[] = "A lucky-numbers bulletin for your BBS callers";
