#pragma once
// Plain value types that parameters hold besides numbers, vectors and strings.
#include <cstdint>

// Unsigned 32-bit word; colours are kept in it as 0x00BBGGRR.
using DWORD = uint32_t;

// An integer point, x to the right and y downwards.
struct POINT {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};
