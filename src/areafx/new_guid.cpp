/*
 * Builds random version-4 GUIDs from a private 64-bit Mersenne Twister that is seeded once from
 * std::random_device.
 */
#include "areafx/new_guid.h"

#include <random>

namespace gw {

Guid NewGuid() {
  static std::mt19937_64 engine{std::random_device{}()};
  const uint64_t a = engine(), b = engine();
  Guid g;
  g.data1 = static_cast<uint32_t>(a >> 32);
  g.data2 = static_cast<uint16_t>(a >> 16);
  g.data3 = static_cast<uint16_t>((a & 0x0FFFu) | 0x4000u);  // version 4
  for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<uint8_t>(b >> (8 * i));
  // The top two bits of data4[0] become 10, just as data3's top nibble becomes 4 above.
  g.data4[0] = static_cast<uint8_t>((g.data4[0] & 0x3Fu) | 0x80u);  // variant 1
  return g;
}

}  // namespace gw
