/*
 * Draws a glowing kind's two layers: the bright layer into the render target's current texture,
 * then the glow layer into the other one after a flip, and composes both over the scene with the
 * "Main" technique; without an effect, a device or a target it falls back to plain blended
 * drawing.
 */
#include "particles/particle_glow_pass.h"

#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "particles/ds_particles_obj.h"
#include "particles/ds_tex_particle_generator.h"
#include "particles/particle_render_target.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"

namespace gw {

void DrawTwoLayerGlow(DS_TexParticleGenerator& generator, DS_ABRender& renderContext, DS_ParticlesObj& obj,
                      uint32_t brightLayer, uint32_t glowLayer, const gfx::TexturePtr& texture) {
  effect::Effect* fx = generator.Effect().get();
  gfx::Device* device = CurrentDevice();
  // Glow first, so the bright layer lands on top of it.
  if (fx == nullptr || device == nullptr || !generator.AcquireRenderTarget()) {
    DS_TexParticleGenerator::DrawLayerQuads(renderContext, obj, glowLayer, nullptr, texture);
    DS_TexParticleGenerator::DrawLayerQuads(renderContext, obj, brightLayer, nullptr, texture);
    return;
  }
  ParticleRenderTarget& target = *generator.RenderTarget();
  const gfx::TexturePtr previous = device->RenderTarget();
  const gfx::TexturePtr first = target.Current();
  // When the target cannot be bound nothing is drawn at all, and nothing has been pushed yet that
  // would need popping.
  if (!device->SetRenderTarget(first)) return;
  fx->SetTechnique("BlendMask_Max");
  fx->SetTexture("Texture1", texture);
  renderContext.PushTarget(first, 3);
  device->Clear(gfx::kClearTarget, 0x00000000u);
  DS_TexParticleGenerator::DrawLayerQuads(renderContext, obj, brightLayer, fx, texture);
  // The glow goes into the second texture; the first stays as it is.
  target.Flip();
  const gfx::TexturePtr second = target.Current();
  device->SetRenderTarget(second);
  device->Clear(gfx::kClearTarget, 0xFF000000u);
  device->Clear(gfx::kClearTarget, 0x00000000u);
  DS_TexParticleGenerator::DrawLayerQuads(renderContext, obj, glowLayer, fx, texture);
  device->SetRenderTarget(previous);
  renderContext.PopTarget();

  // The composition reads the scene and both filled textures and is drawn on the background quad.
  fx->SetTechnique("Main");
  fx->SetTexture("Texture1", renderContext.SceneTexture());
  fx->SetTexture("Texture2", second);
  fx->SetTexture("Texture3", first);
  renderContext.DrawWithEffect(renderContext.BackgroundQuad(), fx);
}

}  // namespace gw
