#pragma once
// Where an effect's description comes from: the bytes a show carries for an effect key, or
// the built-in effect of that key's number.
#include <cstdint>
#include <span>

#include "platform/effect/effect_parser.h"

namespace gw::effect {

// A compiled effect of the original platform starts with these bytes; we cannot run it and
// use the built-in effect of the same number instead.
bool IsBinaryEffect(std::span<const uint8_t> bytes);

// The description for effect `number`:
// - no bytes, or a binary effect: the built-in effect of that number (an error naming the
//   number if there is none);
// - anything else: the bytes as effect file text.
ParseResult LoadEffectDesc(uint32_t number, std::span<const uint8_t> bytes);

}  // namespace gw::effect
