#pragma once
// Plain records for the composite encodings of the object stream.
#include <cstdint>
#include <vector>

#include "base/ds_string.h"

namespace gw {

// int32 pair: x (or width) first, then y (or height).
struct IntPair {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const IntPair&, const IntPair&) = default;
};

// A named byte block (blob encoding: uint32 byte count, the bytes, then the name string).
// The byte count is bytes.size().
struct DataBlob {
  ds_string name;
  std::vector<uint8_t> bytes;
  friend bool operator==(const DataBlob&, const DataBlob&) = default;
};

}  // namespace gw
