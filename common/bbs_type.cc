#include "bbs_type.h"

namespace {

// Only Remote Access reads its code inside a RIP file; the others would show
// theirs there as text. Synchronet's @-codes need the closing "@" (its parser
// skips "@PAUSE" alone); Mystic's display codes are "|" and two letters.
constexpr BbsPackage kPackages[] = {
    {1, "Remote Access", std::string_view("\x01", 1), true},
    {2, "Spitfire", std::string_view("\x10", 1), false},
    {3, "Wildcat", "@PAUSE", false},
    {4, "Synchronet", "@PAUSE@", false},
    {5, "Mystic", "|PA", false},
};

}  // namespace

const BbsPackage* FindBbsPackage(int type) {
  for (const BbsPackage& p : kPackages)
    if (p.type == type) return &p;
  return nullptr;
}
