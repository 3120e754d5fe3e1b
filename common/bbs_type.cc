#include "bbs_type.h"

namespace {

constexpr BbsPackage kPackages[] = {
    {1, "Remote Access", std::string_view("\x01", 1)},
    {2, "Spitfire", std::string_view("\x10", 1)},
    {3, "Wildcat", "@PAUSE"},
};

}  // namespace

const BbsPackage* FindBbsPackage(int type) {
  for (const BbsPackage& p : kPackages)
    if (p.type == type) return &p;
  return nullptr;
}
