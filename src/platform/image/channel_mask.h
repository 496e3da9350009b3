#pragma once
// Extracting a colour channel given as a bit mask (BMP bit fields, DDS pixel formats) and
// scaling it to 8 bits.
#include <bit>
#include <cstdint>

namespace gw::image::detail {

class ChannelMask {
 public:
  ChannelMask() = default;
  explicit ChannelMask(uint32_t mask)
      : mask_(mask),
        shift_(mask ? std::countr_zero(mask) : 0),
        max_(mask ? (uint64_t{1} << std::popcount(mask)) - 1 : 0) {}

  bool present() const { return mask_ != 0; }
  // The channel of `pixel` scaled to 0 … 255; `absent` when the mask is empty. Masks with
  // gaps are read as if their bits were contiguous (nonsense in, harmless nonsense out).
  uint8_t Extract(uint32_t pixel, uint8_t absent = 0) const {
    if (!mask_) return absent;
    const uint64_t value = (pixel & mask_) >> shift_;
    if (value > max_) return 255;  // only for masks with gaps
    return static_cast<uint8_t>((value * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  uint64_t max_ = 0;
};

}  // namespace gw::image::detail
