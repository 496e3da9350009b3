#pragma once
// The screen-sized render target of a particle generator's blend modes: two textures, one
// current (drawn into) and one kept, so a glow pass can draw into the second while the
// first stays available. The resource store keeps it under the generator's
// renderTargetKey as a device object, so it is released on a device loss and made again
// after the reset.
#include <cstdint>
#include <memory>

#include "doc/guid.h"
#include "doc/store/device_object.h"
#include "platform/gfx/resources.h"

class DS_DocResManager;

namespace gw {

namespace gfx {
class Device;
}

class ParticleRenderTarget final : public DeviceObject {
 public:
  ParticleRenderTarget(gfx::Device& device, uint32_t width, uint32_t height);

  // The store's target under `key`, made (or made again) at `width` x `height` when it is
  // missing, of another size, or lost. Null when the store has no device or the device
  // cannot make the targets.
  static std::shared_ptr<ParticleRenderTarget> Acquire(DS_DocResManager& store, const Guid& key, uint32_t width,
                                                       uint32_t height);

  void OnLostDevice() override;
  void OnResetDevice() override;

  // The texture drawn into now, and the other one.
  const gfx::TexturePtr& Current() const { return targets_[current_]; }
  const gfx::TexturePtr& Other() const { return targets_[1 - current_]; }
  // The other texture becomes current.
  void Flip() { current_ = 1 - current_; }
  bool IsValid() const;
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

 private:
  void Create();

  gfx::Device& device_;
  uint32_t width_, height_;
  gfx::TexturePtr targets_[2];
  int current_ = 0;
};

}  // namespace gw
