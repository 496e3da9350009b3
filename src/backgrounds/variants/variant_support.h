#pragma once
// What the background variants share: the nested plain-background block of their stream
// layout, the whole-view answer to AddAnimatedArea, and small textured quads in vertex
// buffers of their own.
#include <vector>

#include "backgrounds/render_geometry.h"
#include "base/rect.h"

class DS_2D_Light;

namespace gw {

class Archive;

// The complete DS_2D_Light part as a tagged object ("DS_2D_Light", its version, its
// fields), read and written through the plain background's own field list.
void SerializeLightPart(Archive& ar, DS_2D_Light& light);

// Appends (0, 0, target width, target height) of the current screen view and answers true:
// a variant changes the whole frame every frame.
bool AddWholeView(std::vector<TargetRect>& areas);

// Draws `scene` (a scene target, which holds the picture in texture mode) unchanged over the
// picture through the current view: what a variant shows when its own effect is missing,
// so that a frame drawn into a scene target still reaches the screen.
void DrawSceneUnchanged(DS_2D_Light& light, const gfx::TexturePtr& scene);

// A quad of 4 position + texture vertices (20 bytes each) drawn as a triangle strip, in a
// static vertex buffer of the current device (none without a device).
MeshGeometry MakeStripQuad();

// One corner of a strip quad: position in picture units and texture coordinates.
struct QuadCorner {
  float x, y, u, v;
};
// Writes the four corners in strip order; nothing when the quad has no buffer.
void FillStripQuad(const MeshGeometry& quad, const QuadCorner (&corners)[4]);
// The rectangle x0 ... x1 × y0 ... y1 with texture coordinates u0 ... u1 × v0 ... v1, in the
// plain background's order: (x0, y1), (x0, y0), (x1, y1), (x1, y0).
void FillStripRect(const MeshGeometry& quad, float x0, float y0, float x1, float y1, float u0 = 0,
                   float v0 = 0, float u1 = 1, float v1 = 1);

}  // namespace gw
