// The product's own texts, shared by the banner and all three screens.
#pragma once

// Shown inside the box of the ANSI and ASCII screens and atop the RIP screen;
// the box layout needs exactly 20 characters.
inline constexpr char kCaption[] = "Numbrella Lucky Pick";
static_assert(sizeof kCaption - 1 == 20);

inline constexpr char kCreditText[] = "Numbrella V1.4 - fresh lucky numbers for every caller";
inline constexpr char kContactLine[] = "A lucky-numbers bulletin for your BBS callers";
