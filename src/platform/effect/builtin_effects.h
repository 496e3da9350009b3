#pragma once
// The effects compiled into the binary, addressed by their number (the number the drawing
// code's effect links carry). Sources live in builtin/<number>_<name>.fx.
#include <cstdint>
#include <span>
#include <string_view>

namespace gw::effect {

struct BuiltinEffect {
  uint32_t number;
  const char* name;
  std::string_view text;  // effect file text (see effect_parser.h)
};

// Sorted by number.
std::span<const BuiltinEffect> BuiltinEffects();
// nullptr when no built-in effect has that number.
const BuiltinEffect* FindBuiltinEffect(uint32_t number);

}  // namespace gw::effect
