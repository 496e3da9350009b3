// Effect file text comes from shows, so the parser must survive any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/effect/effect_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  gw::effect::ParseResult r = gw::effect::ParseEffect(text);
  if (r.ok) {
    // Whatever parses must be internally consistent.
    for (const auto& t : r.effect.techniques) {
      if (t.passes.empty()) __builtin_trap();
      for (const auto& p : t.passes)
        if (p.fragment.empty()) __builtin_trap();
    }
    for (const auto& p : r.effect.params)
      if (p.defaults.size() != p.count) __builtin_trap();
    for (const auto& s : r.effect.samplers)
      if (s.unit < 0 || s.unit >= gw::effect::kMaxSamplerUnits) __builtin_trap();
  } else if (r.message.empty()) {
    __builtin_trap();
  }
  return 0;
}
