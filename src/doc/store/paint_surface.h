#pragma once
// A double-buffered pair of render targets that brushes and particle painters paint a mask
// into: one is current (read), the other is drawn into, and Swap exchanges them. The store
// creates one per GUID, seeded from the document's image of that GUID, and re-creates it
// after a device reset (render targets do not survive one).
#include <cstdint>

#include "base/error.h"
#include "platform/gfx/device.h"

namespace gw {

class PaintSurface {
 public:
  static constexpr uint32_t kSize = 512;

  PaintSurface(uint32_t width = kSize, uint32_t height = kSize) : width_(width), height_(height) {}

  // Creates both targets, clears them to transparent black and copies `seed` (may be null)
  // into the current one, scaled to fit. The device's render target is left as it was.
  // False (and no targets) when the device cannot create them.
  bool Create(gfx::Device& device, const gfx::TexturePtr& seed, Error* error);
  void Release();

  const gfx::TexturePtr& Current() const { return targets_[current_]; }
  const gfx::TexturePtr& Other() const { return targets_[1 - current_]; }
  void Swap() { current_ = 1 - current_; }
  bool IsValid() const { return targets_[0] != nullptr && targets_[1] != nullptr; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

 private:
  uint32_t width_, height_;
  gfx::TexturePtr targets_[2];
  int current_ = 0;
};

}  // namespace gw
