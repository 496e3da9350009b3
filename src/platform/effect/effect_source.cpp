/*
 * Chooses the text an effect number is parsed from: the show's own bytes when they are effect
 * text, otherwise the built-in effect of that number.
 */
#include "platform/effect/effect_source.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/effect/builtin_effects.h"

namespace gw::effect {

const BuiltinEffect* FindBuiltinEffect(uint32_t number) {
  std::span<const BuiltinEffect> all = BuiltinEffects();
  // A binary search, so BuiltinEffects must be sorted by ascending number.
  auto it = std::lower_bound(all.begin(), all.end(), number,
                             [](const BuiltinEffect& e, uint32_t n) { return e.number < n; });
  return it != all.end() && it->number == number ? &*it : nullptr;
}

bool IsBinaryEffect(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 0x01 && bytes[1] == 0x09 && bytes[2] == 0xFF && bytes[3] == 0xFE;
}

ParseResult LoadEffectDesc(uint32_t number, std::span<const uint8_t> bytes) {
  // Empty bytes and a compiled-effect header both fall back to the built-in text; parse errors in
  // it get a 'built-in effect N:' prefix.
  if (bytes.empty() || IsBinaryEffect(bytes)) {
    if (const BuiltinEffect* builtin = FindBuiltinEffect(number)) {
      ParseResult r = ParseEffect(builtin->text);
      if (!r.ok) r.message = "built-in effect " + std::to_string(number) + ": " + r.message;
      return r;
    }
    ParseResult r;
    r.message = (bytes.empty() ? "no data and no built-in effect for effect " : "compiled effect ") +
                std::to_string(number) + (bytes.empty() ? "" : " has no built-in equivalent");
    return r;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseEffect(text);
}

}  // namespace gw::effect
