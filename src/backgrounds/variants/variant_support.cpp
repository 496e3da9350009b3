/*
 * Helpers shared by the 2-D background variants. They write the base light part of a stream under
 * its own tag, report the whole view as animated, redraw a scene texture across the picture, and
 * build a four-vertex strip quad that is created once and refilled as needed.
 */
#include "backgrounds/variants/variant_support.h"

#include <cstring>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "objects/base_block.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

namespace gw {

void SerializeLightPart(Archive& ar, DS_2D_Light& light) {
  // The qualified call skips virtual dispatch, so a variant's own Serialize, which calls this, is
  // not entered again.
  BaseBlock(ar, "light", u"DS_2D_Light", 3,
            [&](uint32_t version) { light.DS_2D_Light::Serialize(ar, version); });
}

bool AddWholeView(std::vector<TargetRect>& areas) {
  const ScreenView* view = CurrentScreenView();
  // With no screen view, a 0 × 0 area is still added and true is still returned.
  const float w = view != nullptr ? static_cast<float>(view->TargetWidth()) : 0.0f;
  const float h = view != nullptr ? static_cast<float>(view->TargetHeight()) : 0.0f;
  areas.push_back({0, 0, w, h});
  return true;
}

void DrawSceneUnchanged(DS_2D_Light& light, const gfx::TexturePtr& scene) {
  if (!scene) return;
  const float w = static_cast<float>(light.PictureWidth()), h = static_cast<float>(light.PictureHeight());
  TexturedQuad quad;
  const uint32_t opaque = 0xFFFFFFFFu;
  // The strip runs bottom-left, top-left, bottom-right, top-right, with v = 1 at y = h, stretching
  // the scene over the picture size.
  quad.vertices[0] = {0, h, 0, opaque, 0, 1};
  quad.vertices[1] = {0, 0, 0, opaque, 0, 0};
  quad.vertices[2] = {w, h, 0, opaque, 1, 1};
  quad.vertices[3] = {w, 0, 0, opaque, 1, 0};
  quad.texture = scene;
  light.DrawTextured(quad);
}

MeshGeometry MakeStripQuad() {
  MeshGeometry quad;
  quad.format = gfx::kVertexPT;
  quad.primitive = gfx::PrimitiveType::TriangleStrip;
  quad.vertexCount = 4;
  quad.primitiveCount = 2;
  if (gfx::Device* device = CurrentDevice())
    quad.vertices = device->CreateVertexBuffer(4 * sizeof(gfx::VertexPT), gfx::BufferUsage::Static);
  return quad;
}

void FillStripQuad(const MeshGeometry& quad, const QuadCorner (&c)[4]) {
  if (!quad.vertices) return;
  gfx::VertexPT v[4];
  for (int i = 0; i < 4; ++i) v[i] = {c[i].x, c[i].y, 0, c[i].u, c[i].v};
  if (void* p = quad.vertices->Lock(0, sizeof v)) {
    std::memcpy(p, v, sizeof v);
    quad.vertices->Unlock();
  }
}

void FillStripRect(const MeshGeometry& quad, float x0, float y0, float x1, float y1, float u0, float v0,
                   float u1, float v1) {
  // The corners go in the same strip order as DrawSceneUnchanged: bottom-left, top-left,
  // bottom-right, top-right.
  FillStripQuad(quad, {{x0, y1, u0, v1}, {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x1, y0, u1, v0}});
}

}  // namespace gw
