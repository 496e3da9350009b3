#include "doc/store/paint_surface.h"

namespace gw {

bool PaintSurface::Create(gfx::Device& device, const gfx::TexturePtr& seed, Error* error) {
  Release();
  gfx::TexturePtr a = device.CreateRenderTarget(width_, height_, error);
  gfx::TexturePtr b = a ? device.CreateRenderTarget(width_, height_, error) : nullptr;
  if (!a || !b) return false;
  const gfx::TexturePtr previous = device.RenderTarget();
  for (const gfx::TexturePtr& t : {a, b}) {
    if (device.SetRenderTarget(t)) device.Clear(gfx::kClearTarget, 0x00000000);
  }
  device.SetRenderTarget(previous);
  if (seed) device.CopyTexture(seed, a);
  targets_[0] = std::move(a);
  targets_[1] = std::move(b);
  current_ = 0;
  return true;
}

void PaintSurface::Release() {
  targets_[0].reset();
  targets_[1].reset();
}

}  // namespace gw
