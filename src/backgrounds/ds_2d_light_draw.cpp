// The drawing operations the plain background offers its scene objects, and the picture,
// border bars and overlay of its own frame.
#include <algorithm>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

using namespace gw::gfx;

namespace {

// Saves the blend state and stage 0 of a device and puts them back when it goes.
class StageGuard {
 public:
  // Captures the blend state, stage 0 and the raster state on construction and restores all three
  // on destruction. Depth state, the texture factor and bound textures are not covered.
  explicit StageGuard(Device& device)
      : device_(device), blend_(device.State().blend), stage0_(device.State().stages[0]),
        raster_(device.State().raster) {}
  ~StageGuard() {
    device_.SetBlend(blend_);
    device_.SetTextureStage(0, stage0_);
    device_.SetRaster(raster_);
  }
  const TextureStageState& Stage0() const { return stage0_; }

 private:
  Device& device_;
  BlendState blend_;
  TextureStageState stage0_;
  RasterState raster_;
};

// Starts from the current stage 0 so that fields not set here, such as the texture coordinate
// index, survive. The same second argument serves both colour and alpha.
void SetStage0(Device& device, TextureOp colorOp, TextureArg color1, TextureOp alphaOp, TextureArg alpha1,
               TextureArg arg2 = TextureArg::Diffuse) {
  TextureStageState s = device.State().stages[0];
  s.colorOp = colorOp;
  s.colorArg1 = color1;
  s.colorArg2 = arg2;
  s.alphaOp = alphaOp;
  s.alphaArg1 = alpha1;
  s.alphaArg2 = arg2;
  device.SetTextureStage(0, s);
}

void SetCull(Device& device, CullMode cull) {
  RasterState r = device.State().raster;
  r.cull = cull;
  device.SetRaster(r);
}

// Source-alpha blending; the default destination blends over the scene, while One adds light.
void SetBlendOn(Device& device, BlendFactor dest = BlendFactor::InvSrcAlpha) {
  device.SetBlend({true, BlendFactor::SrcAlpha, dest});
}

// Draws from base vertex 0 and index 0 over the geometry's whole primitive count.
void DrawIndexed(Device& device, const gw::MeshGeometry& g) {
  device.SetVertexSource(g.vertices, g.format);
  device.SetIndices(g.indices);
  device.DrawIndexedPrimitive(g.primitive, 0, 0, g.primitiveCount);
}

}  // namespace

// Callers skip their draw when this answers false, that is, when there is no device or no view.
// The view composes the object's world matrix into its own.
bool DS_2D_Light::SetViewTransforms(const gw::Matrix& objectWorld) {
  Device* device = gw::CurrentDevice();
  gw::ScreenView* view = gw::CurrentScreenView();
  if (device == nullptr || view == nullptr) return false;
  device->SetTransform(TransformKind::View, view->Placement());
  device->SetTransform(TransformKind::Projection, view->Projection());
  device->SetTransform(TransformKind::World, view->ComposeWorld(objectWorld));
  return true;
}

template <class Draw>
void DS_2D_Light::WithEffect(gw::effect::Effect* effect, Draw&& draw) {
  if (effect == nullptr) return;  // no effect for the link: the draw is skipped
  uint32_t passes = 0;
  // Begin reports the pass count, and the draw runs once inside each pass.
  effect->Begin(&passes);
  for (uint32_t i = 0; i < passes; ++i) {
    effect->BeginPass(i);
    draw();
    effect->EndPass();
  }
  effect->End();
}

void DS_2D_Light::DrawIndexedWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) {
  if (!SetViewTransforms(g.world)) return;
  Device& device = *gw::CurrentDevice();
  // The format is forced on a copy, so the caller's geometry keeps its own format.
  gw::MeshGeometry pt = g;
  pt.format = kVertexPT;
  WithEffect(effect, [&] { DrawIndexed(device, pt); });
}

void DS_2D_Light::DrawWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) {
  if (!SetViewTransforms(g.world)) return;
  Device& device = *gw::CurrentDevice();
  WithEffect(effect, [&] {
    device.SetVertexSource(g.vertices, kVertexPT);
    device.DrawPrimitive(g.primitive, 0, g.primitiveCount);
  });
}

void DS_2D_Light::DrawQuadRange(const gw::QuadListGeometry& g, gw::effect::Effect* effect, uint32_t first,
                                uint32_t count) {
  // Clamps the range to the list: with 10 quads, first 8 and count 5, count becomes 2, so drawing
  // starts at index 48 and covers 4 triangles.
  if (first >= g.quadCount) return;
  count = std::min(count, g.quadCount - first);
  if (count == 0 || !SetViewTransforms(g.mesh.world)) return;
  Device& device = *gw::CurrentDevice();
  auto draw = [&] {
    device.SetVertexSource(g.mesh.vertices, g.mesh.format);
    device.SetIndices(g.mesh.indices);
    // Each quad takes 6 indices and 2 triangles, so quad n starts at index 6n.
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, first * 6, count * 2);
  };
  // With an effect, the effect sets up its own state; without one, the fixed texture × diffuse
  // blend below is used.
  if (effect != nullptr) {
    WithEffect(effect, draw);
    return;
  }
  // Blend, stage 0 and raster state are put back on return, but the bound texture stays bound.
  StageGuard guard(device);
  SetBlendOn(device);
  SetStage0(device, TextureOp::Modulate, TextureArg::Texture, TextureOp::Modulate, TextureArg::Texture);
  device.SetTexture(0, g.mesh.texture);
  draw();
}

void DS_2D_Light::DrawMeshWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) {
  if (!SetViewTransforms(g.world)) return;
  Device& device = *gw::CurrentDevice();
  WithEffect(effect, [&] { DrawIndexed(device, g); });
}

// Colour from the texture; alpha = texture alpha x the geometry's fade (texture factor).
static void SetMeshStage(Device& device, float alpha) {
  SetStage0(device, TextureOp::SelectArg1, TextureArg::Texture, TextureOp::Modulate, TextureArg::Texture,
            TextureArg::TextureFactor);
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  // Scales the fade to a byte in the factor's alpha, with white colour: an alpha of 0.5 gives
  // 0.5*255+0.5 = 128, so the factor is 0x80FFFFFF.
  device.SetTextureFactor((static_cast<uint32_t>(a * 255.0f + 0.5f) << 24) | 0x00FFFFFFu);
}

void DS_2D_Light::DrawNodeMeshes(const gw::NodeMeshGeometry& g) {
  Device* device = gw::CurrentDevice();
  // The negated comparison also rejects a NaN fade, not only zero or negative values.
  if (device == nullptr || g.nodes.empty() || !(g.alpha > 0)) return;
  const TextureStageState saved = device->State().stages[0];
  const uint32_t savedFactor = device->State().textureFactor;
  SetMeshStage(*device, g.alpha);
  // With flip set, each node's winding is inverted, so the second pass culls the opposite faces
  // and draws the back faces. A failed transform ends only the current pass.
  auto pass = [&](bool flip) {
    for (const gw::MeshNode& node : g.nodes) {
      if (!SetViewTransforms(node.mesh.world)) return;
      const bool ccw = node.counterClockwise != flip;
      SetCull(*device, ccw ? CullMode::CounterClockwise : CullMode::Clockwise);
      device->SetTexture(0, node.mesh.texture);
      DrawIndexed(*device, node.mesh);
    }
  };
  // Blending is on for translucent geometry and for any fade below 1.
  const bool blend = g.translucent || g.alpha < 1.0f;
  if (blend) SetBlendOn(*device);
  pass(false);
  if (g.translucent) pass(true);
  // Cull and blend are left at fixed values, not at what they were before; stage 0 and the factor
  // are restored.
  SetCull(*device, CullMode::None);
  device->SetBlend({false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha});
  device->SetTextureStage(0, saved);
  device->SetTextureFactor(savedFactor);
}

// The first pass modulates texture with diffuse. It adds light only when additive is nonzero and
// there is no second texture; the second pass adds only when additive is 1. For example, additive
// 2 with a second texture blends both passes over the scene. Cull is left at None.
void DS_2D_Light::DrawParticles(const gw::ParticleGeometry& s) {
  if (s.quads.quadCount == 0 || !SetViewTransforms(s.quads.mesh.world)) return;
  Device& device = *gw::CurrentDevice();
  const TextureStageState saved = device.State().stages[0];
  SetCull(device, CullMode::None);
  SetStage0(device, TextureOp::Modulate, TextureArg::Texture, TextureOp::Modulate, TextureArg::Texture);
  const bool second = s.secondTexture != nullptr;
  SetBlendOn(device, s.additive != 0 && !second ? BlendFactor::One : BlendFactor::InvSrcAlpha);
  device.SetTexture(0, s.quads.mesh.texture);
  device.SetVertexSource(s.quads.mesh.vertices, s.quads.mesh.format);
  device.SetIndices(s.quads.mesh.indices);
  device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, s.quads.quadCount * 2);
  if (second) {
    // In the second pass, colour comes from the texture alone, while alpha is still texture ×
    // diffuse.
    SetStage0(device, TextureOp::SelectArg1, TextureArg::Texture, TextureOp::Modulate, TextureArg::Texture);
    device.SetTexture(0, s.secondTexture);
    SetBlendOn(device, s.additive == 1 ? BlendFactor::One : BlendFactor::InvSrcAlpha);
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, s.quads.quadCount * 2);
  }
  device.SetBlend({false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha});
  device.SetTextureStage(0, saved);
}

// Draws each node twice, first culling counter-clockwise and then clockwise triangles, so both
// faces appear once each. The draw is always blended and faded by the texture factor, and it stops
// at the first node whose transforms fail.
void DS_2D_Light::DrawTwoSidedMeshes(const gw::NodeMeshGeometry& g) {
  Device* device = gw::CurrentDevice();
  if (device == nullptr || g.nodes.empty() || !(g.alpha > 0)) return;
  const TextureStageState saved = device->State().stages[0];
  const uint32_t savedFactor = device->State().textureFactor;
  SetBlendOn(*device);
  SetMeshStage(*device, g.alpha);
  for (const gw::MeshNode& node : g.nodes) {
    if (!SetViewTransforms(node.mesh.world)) break;
    device->SetTexture(0, node.mesh.texture);
    SetCull(*device, CullMode::CounterClockwise);
    DrawIndexed(*device, node.mesh);
    SetCull(*device, CullMode::Clockwise);
    DrawIndexed(*device, node.mesh);
  }
  SetCull(*device, CullMode::None);
  device->SetBlend({false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha});
  device->SetTextureStage(0, saved);
  device->SetTextureFactor(savedFactor);
}

void DS_2D_Light::DrawFactorAlpha(gw::PreparedGeometry& geometry, float arg) {
  // Prepare runs before Mesh is read, so the mesh drawn reflects arg.
  geometry.Prepare(arg);
  const gw::MeshGeometry& g = geometry.Mesh();
  if (!SetViewTransforms(g.world)) return;
  Device& device = *gw::CurrentDevice();
  StageGuard guard(device);
  SetBlendOn(device);
  SetCull(device, CullMode::None);
  // Depth testing is switched off here, and the guard does not restore it afterwards.
  device.SetDepth({false, false, CompareFunc::LessEqual});
  SetStage0(device, TextureOp::SelectArg1, TextureArg::Texture, TextureOp::Modulate, TextureArg::Texture,
            TextureArg::TextureFactor);
  // With a white, opaque factor, alpha is the texture's own alpha.
  device.SetTextureFactor(0xFFFFFFFFu);
  device.SetTexture(0, g.texture);
  DrawIndexed(device, g);
}

void DS_2D_Light::DrawBackground(bool keepTarget) {
  Device* device = gw::CurrentDevice();
  gw::ScreenView* view = gw::CurrentScreenView();
  if (device == nullptr || view == nullptr) return;
  view->ResetDepthOffset();
  // The device and view were checked just above, so these transforms are set.
  SetViewTransforms(quad_.world);
  // With keepTarget set, the target keeps what is already on it; otherwise it is cleared before
  // the picture is drawn.
  if (!keepTarget) device->Clear(kClearTarget, kBackgroundClear);
  if (!quad_.texture || !quad_.vertices) return;
  device->SetTexture(0, quad_.texture);
  device->SetVertexSource(quad_.vertices, kVertexPT);
  device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
}

// Nothing is drawn when keepTarget is set. The still transform keeps the bars fixed on the screen,
// independent of the camera.
void DS_2D_Light::EndFrame(bool keepTarget) {
  if (keepTarget) return;
  Device* device = gw::CurrentDevice();
  gw::ScreenView* view = gw::CurrentScreenView();
  if (device == nullptr || view == nullptr) return;
  device->SetTransform(TransformKind::View, view->Placement());
  device->SetTransform(TransformKind::Projection, view->Projection());
  device->SetTransform(TransformKind::World, view->StillTransform());
  StageGuard guard(*device);
  device->SetBlend({false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha});
  const TexturePtr& border = view->BorderTexture();
  if (border) {
    device->SetTexture(0, border);
  } else {
    // No border picture: plain black bars.
    device->SetTextureFactor(0xFF000000u);
    SetStage0(*device, TextureOp::SelectArg1, TextureArg::TextureFactor, TextureOp::SelectArg1,
              TextureArg::TextureFactor);
  }
  // Each bar is drawn as a strip of two triangles straight from its vertex data.
  for (const auto& bar : view->BorderQuads()) device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, bar.data(), kVertexPT);
}

// The vertices are already transformed, so no view transforms are set. Colour and alpha both come
// from the vertex diffuse.
void DS_2D_Light::DrawOverlay(const gw::OverlayQuad& quad) {
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  StageGuard guard(*device);
  SetBlendOn(*device);
  SetStage0(*device, TextureOp::SelectArg1, TextureArg::Diffuse, TextureOp::SelectArg1, TextureArg::Diffuse);
  device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.vertices, kVertexRhwC);
}

void DS_2D_Light::DrawTextured(const gw::TexturedQuad& quad) {
  if (!SetViewTransforms(quad.world)) return;
  Device& device = *gw::CurrentDevice();
  StageGuard guard(device);
  // Depth is saved separately because the guard does not cover it.
  const DepthState depth = device.State().depth;
  SetBlendOn(device);
  device.SetDepth({false, false, CompareFunc::LessEqual});
  // The colour setup of the saved stage 0 is kept; only alpha becomes texture × diffuse.
  TextureStageState s = guard.Stage0();
  s.alphaOp = TextureOp::Modulate;
  s.alphaArg1 = TextureArg::Texture;
  s.alphaArg2 = TextureArg::Diffuse;
  device.SetTextureStage(0, s);
  device.SetTexture(0, quad.texture);
  device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.vertices, kVertexPCT);
  device.SetDepth(depth);
}
