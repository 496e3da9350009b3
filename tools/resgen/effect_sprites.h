#pragma once
// The built-in pictures of the sprite effects, drawn procedurally with alpha. Those meant to
// be added to the scene (beam, glint, bolt, arcs) keep their colour near white and carry
// their brightness in alpha; the others are ordinary pictures with soft edges, their colour
// carried out under transparent texels so that filtering shows no dark fringe.
//   GodRayBeam()      128 x 512   a soft vertical beam of light, bright at the top, fading down
//   SparkleGlint()    128 x 128   a four-pointed glint with a round glow
//   GhostFigure()     256 x 256   a pale sheet-like ghost with dark eyes, its tail trailing left
//   FogWisp()         512 x 256   a soft, ragged wisp of mist
//   LightningFlash()  256 x 512   a jagged bolt from top to bottom with branches and a glow
//   GrassClump()      512 x 256   a clump of grass blades rooted along the bottom edge
//   MeadowFlower()    256 x 512   a white daisy on a slightly curved stem with two leaves
//   DischargeSheet()  2048 x 128  8 frames of 256 x 128, a crackling arc from left to right
#include "platform/image/image.h"

namespace resgen {

gw::image::MipLevel GodRayBeam();
gw::image::MipLevel SparkleGlint();
gw::image::MipLevel GhostFigure();
gw::image::MipLevel FogWisp();
gw::image::MipLevel LightningFlash();
gw::image::MipLevel GrassClump();
gw::image::MipLevel MeadowFlower();
gw::image::MipLevel DischargeSheet();

}  // namespace resgen
