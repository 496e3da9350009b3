#pragma once
// The two-layer glow pass of the glowing particle kinds (fireworks and the like): the
// bright layer is drawn into the first texture of the generator's render target and the
// glow layer into the second, both with "BlendMask_Max" (the brightest wins, so crowded
// sparks do not burn out); "Main" then lays the glow onto the scene as light and the
// bright layer over it, on the full-screen quad ("Texture1" the scene, "Texture2" the glow,
// "Texture3" the bright layer).
//
// Without an effect, a device or a render target both layers are drawn straight over the
// scene, glow first.
#include <cstdint>

#include "platform/gfx/resources.h"

class DS_ABRender;
class DS_ParticlesObj;
class DS_TexParticleGenerator;

namespace gw {

// `texture` is drawn with both layers (the current frame of one of the generator's sets).
void DrawTwoLayerGlow(DS_TexParticleGenerator& generator, DS_ABRender& renderContext, DS_ParticlesObj& particlesObj,
                      uint32_t brightLayer, uint32_t glowLayer, const gfx::TexturePtr& texture);

}  // namespace gw
