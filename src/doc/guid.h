#pragma once
// A 128-bit GUID and its registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38
// characters, upper-case hexadecimal when written). Masks, paint surfaces and GUID-keyed
// images are named by these.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/ds_string.h"

namespace gw {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  bool IsZero() const { return *this == Guid{}; }
  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

// The registry form, upper-case.
ds_string GuidToString(const Guid& guid);
// Parses the registry form (either case of hex digits). On a malformed text `out` becomes
// the zero GUID and the result is false.
bool GuidFromString(std::u16string_view text, Guid& out);

}  // namespace gw

using GUID = gw::Guid;
