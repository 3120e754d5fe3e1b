// Any bytes as typed keys: decoding always moves on, gives a character or a
// named key, and a key decoded alone reads the same as in the stream.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keys.h"

namespace {

void DecodeStream(std::string_view bytes, bool utf8) {
  while (!bytes.empty()) {
    KeyDecode d = DecodeKey(bytes, utf8, false);
    if (d.used == 0) d = DecodeKey(bytes, utf8, true);  // as after the Esc wait
    if (d.used == 0 || d.used > bytes.size()) std::abort();
    if (d.key < 0 || d.key > kKeyIgnored) std::abort();
    if (IsTextKey(d.key) && d.key > 255) std::abort();
    if (IsTextKey(d.key) && !d.character) std::abort();  // a path takes what a text takes
    if (d.character && d.key != kKeyIgnored && !IsTextKey(d.key)) std::abort();
    if (DecodeKey(bytes.substr(0, d.used), utf8, true).key != d.key) std::abort();
    bytes.remove_prefix(d.used);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodeStream(bytes, true);
  DecodeStream(bytes, false);
  return 0;
}
