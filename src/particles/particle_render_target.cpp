/*
 * Manages the pair of render targets: Create makes both or neither, a device loss drops them and
 * the reset remakes them at the stored size, and Acquire reuses the store's target under a key or
 * makes a new one.
 */
#include "particles/particle_render_target.h"

#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/device.h"

namespace gw {

ParticleRenderTarget::ParticleRenderTarget(gfx::Device& device, uint32_t width, uint32_t height)
    : device_(device), width_(width), height_(height) {
  Create();
}

void ParticleRenderTarget::Create() {
  // current_ goes back to 0 on every creation, including after a device reset.
  current_ = 0;
  targets_[0] = device_.CreateRenderTarget(width_, height_, nullptr);
  targets_[1] = targets_[0] ? device_.CreateRenderTarget(width_, height_, nullptr) : nullptr;
  if (!targets_[1]) targets_[0].reset();
}

bool ParticleRenderTarget::IsValid() const {
  return targets_[0] && targets_[1] && !targets_[0]->IsLost() && !targets_[1]->IsLost();
}

void ParticleRenderTarget::OnLostDevice() {
  targets_[0].reset();
  targets_[1].reset();
}

void ParticleRenderTarget::OnResetDevice() { Create(); }

std::shared_ptr<ParticleRenderTarget> ParticleRenderTarget::Acquire(DS_DocResManager& store, const Guid& key,
                                                                    uint32_t width, uint32_t height) {
  gfx::Device* device = store.Device();
  if (device == nullptr || width == 0 || height == 0) return nullptr;
  auto target = std::dynamic_pointer_cast<ParticleRenderTarget>(store.FindDeviceObject(key));
  // A match on the key alone is not enough: another size or a lost texture means a new target,
  // which is added under the same key only if valid, otherwise null is returned.
  if (target && target->Width() == width && target->Height() == height && target->IsValid()) return target;
  target = std::make_shared<ParticleRenderTarget>(*device, width, height);
  if (!target->IsValid()) return nullptr;
  store.AddDeviceObject(key, target);
  return target;
}

}  // namespace gw
