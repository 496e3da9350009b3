/*
 * Draws the picture through the base class, then a mirrored, rippling lake over its lower part and
 * two alpha-blended tint quads on top. BuildLakeMesh derives the water line from lakeHeight and
 * fills a grid two columns wide and kMeshRows rows deep; its ripple coordinates stretch towards
 * the shore and its picture coordinates mirror about the water line. It runs on device creation
 * and on every picture change. UpdateFrame advances the speed clock and turns the bump matrix,
 * which DrawBackground hands to the lake effect along with the ripple map and the picture texture.
 * DrawTint saves the device state around its quads and restores it afterwards.
 */
#include "backgrounds/variants/fake_lake_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backgrounds/current_device.h"
#include "backgrounds/effect_reference.h"
#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, FakeLake2D)

using namespace gw::gfx;

namespace {

// Lake vertex: position, ripple-map coordinates, mirrored picture coordinates (28 bytes).
struct VertexPT2 {
  float x, y, z, u0, v0, u1, v1;
};
// The vertex buffer size in BuildLakeMesh is computed from this size, so the struct must stay
// seven packed floats.
static_assert(sizeof(VertexPT2) == 28);

// Keeps NaN or infinite scaled settings out of the mesh and the tint.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

FakeLake2D::FakeLake2D() {
  lake_.format = kVertexPT2;
  lake_.primitive = PrimitiveType::TriangleList;
}

FakeLake2D::~FakeLake2D() = default;

// On a version 1 stream only the GUID, name, switch and light part are read, so every setting
// keeps its current value.
void FakeLake2D::Serialize(gw::Archive& ar, uint32_t version) {
  if (version > 1) {
    gw::ArchiveSet(ar, "speed", speed);
    gw::ArchiveSet(ar, "reflection", reflection);
    gw::ArchiveSet(ar, "lakeHeight", lakeHeight);
    gw::ArchiveSet(ar, "rippleSize", rippleSize);
    gw::ArchiveSet(ar, "tintNear", tintNear);
    gw::ArchiveSet(ar, "tintFar", tintFar);
    gw::ArchiveLoad(ar, "storedValue1", storedValue1);
    gw::ArchiveLoad(ar, "storedValue2", storedValue2);
    gw::ArchiveLoad(ar, "showLake", showLake);
    // The colour passes through an int32: writing sends the current value, and reading replaces it
    // through Load.
    int32_t colour = static_cast<int32_t>(color.Value());
    ar.Int32("color", colour);
    if (ar.IsReading()) color.Load(static_cast<DWORD>(colour));
  }
  ar.GuidString("rippleMap", rippleMap);
  ar.String("name", name);
  ar.UInt8("switch", lakeSwitch);
  gw::SerializeLightPart(ar, *this);
}

void FakeLake2D::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  ripples_.reset();
  if (DS_DocResManager* store = CurrentResourceStore()) {
    ripples_ = store->GetImageTexture(rippleMap).texture;
    // When the GUID image is absent, frame 0 of the built-in set is used instead. With no resource
    // store, ripples_ stays empty and DrawBackground skips the lake.
    if (!ripples_) ripples_ = store->GetTextureSet(ResourceKey{u"common_res.dll", kFallbackRipples})->Frame(0);
  }
  gw::AcquireEffect(effect_, DS_HLSLEffectFile(u"common_res.dll", kLakeEffect));
  BuildLakeMesh();
}

void FakeLake2D::PrepareDeviceState() {
  DS_2D_Light::PrepareDeviceState();
  gw::AcquireEffect(effect_, DS_HLSLEffectFile(u"common_res.dll", kLakeEffect));
}

void FakeLake2D::OnPictureChanged() {
  DS_2D_Light::OnPictureChanged();
  BuildLakeMesh();
}

void FakeLake2D::BuildLakeMesh() {
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  // A non-finite height falls back to the default, and the clamp keeps the water line inside the
  // picture. For example, with h = 480 and a share of 0.375, waterLine_ = 300.
  const float share = std::clamp(Finite(lakeHeight.Scaled(), 0.375f), 0.0f, 1.0f);
  waterLine_ = (1.0f - share) * h;
  Device* device = gw::CurrentDevice();
  // waterLine_ is already set at this point, so WaterLine() is correct even when no mesh can be
  // built.
  if (device == nullptr || w <= 0 || h <= 0) return;
  constexpr uint32_t kColumns = 2, kRows = kMeshRows;
  // The buffers are made only once. The index pattern and the counts depend only on constants, so
  // later calls only rewrite the vertices.
  if (!lake_.vertices) {
    lake_.vertices = device->CreateVertexBuffer((kColumns + 1) * (kRows + 1) * sizeof(VertexPT2), BufferUsage::Static);
    lake_.indices = device->CreateIndexBuffer(kColumns * kRows * 6, BufferUsage::Static);
    if (auto* index = lake_.indices ? static_cast<uint16_t*>(lake_.indices->Lock()) : nullptr) {
      for (uint32_t y = 0; y < kRows; ++y)
        for (uint32_t x = 0; x < kColumns; ++x) {
          // Each quad becomes two triangles, and the next row's vertex lies kColumns + 1 = 3
          // indices further on.
          const uint16_t i = static_cast<uint16_t>(y * (kColumns + 1) + x);
          const uint16_t q[6] = {i, uint16_t(i + kColumns + 1), uint16_t(i + 1),
                                 uint16_t(i + 1), uint16_t(i + kColumns + 1), uint16_t(i + kColumns + 2)};
          std::memcpy(index, q, sizeof q);
          index += 6;
        }
      lake_.indices->Unlock();
    }
    // The mesh has 3 × 25 = 75 vertices and 2 × 24 × 2 = 96 triangles.
    lake_.vertexCount = (kColumns + 1) * (kRows + 1);
    lake_.primitiveCount = kColumns * kRows * 2;
  }
  auto* out = lake_.vertices ? static_cast<VertexPT2*>(lake_.vertices->Lock()) : nullptr;
  if (out == nullptr) return;
  // Ripples grow towards the shore: a tile is `tile × (0.25 + s)` wide at depth s (0 at the
  // water line, 1 at the shore), and the ripple coordinate down the lake is the integral of
  // 1 ÷ that width, so tiles stay square on the way.
  const float tile = std::max(Finite(rippleSize.Scaled(), 0.07f), 0.005f) * w;
  const float lakeDepth = h - waterLine_;
  for (uint32_t y = 0; y <= kRows; ++y) {
    const float s = static_cast<float>(y) / kRows;
    const float py = waterLine_ + s * lakeDepth;
    const float across = tile * (0.25f + s);
    // For example, with w = 640, h = 480 and waterLine 300: tile = 44.8 and lakeDepth = 180. At
    // the shore, down = 180 ÷ 44.8 × ln 5 ≈ 6.47 tiles.
    const float down = lakeDepth / tile * std::log((0.25f + s) / 0.25f);
    for (uint32_t x = 0; x <= kColumns; ++x) {
      const float px = w * static_cast<float>(x) / kColumns;
      // u0 is centred on the middle of the picture, and v1 mirrors about the water line. With h =
      // 480 and waterLine 300, the shore row (py = 480) samples v = 0.25, which is row 120, as far
      // above the line as the shore is below it.
      out[y * (kColumns + 1) + x] = {px, py, 0, (px - 0.5f * w) / across, down, px / w, (2 * waterLine_ - py) / h};
    }
  }
  lake_.vertices->Unlock();
}

void FakeLake2D::UpdateFrame(float t) {
  DS_2D_Light::UpdateFrame(t);
  speed.Advance(t);
  // The bump matrix is 0.04 × [[cos a, −sin a], [sin a, cos a]], stored row by row.
  const float a = 4.5f * speed.Position();
  const float c = 0.04f * std::cos(a), s = 0.04f * std::sin(a);
  bump_[0] = c, bump_[1] = -s, bump_[2] = s, bump_[3] = c;
}

void FakeLake2D::DrawBackground(bool keepTarget) {
  Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  // Only depth is cleared here. The base always draws with keepTarget false, whatever the caller
  // passed.
  device->Clear(kClearDepth, 0);
  DS_2D_Light::DrawBackground(false);
  (void)keepTarget;
  // If any piece is missing, only the plain picture is drawn, and the tint is skipped as well.
  if (showLake.Value() == 0 || !effect_ || !ripples_ || !quad_.texture || !lake_.vertices) return;
  if (!SetViewTransforms(lake_.world)) return;
  effect_->SetTexture("Ripple", ripples_);
  effect_->SetTexture("Picture", quad_.texture);
  effect_->SetFloatArray("BumpMatrix", bump_, 4);
  effect_->SetFloat("Reflection", Finite(reflection.Scaled(), 1.0f));
  effect_->SetFloat("Flow", 0.05f * speed.Position());
  effect_->SetTechnique("Lake");
  uint32_t passes = 0;
  effect_->Begin(&passes);
  for (uint32_t i = 0; i < passes; ++i) {
    effect_->BeginPass(i);
    device->SetVertexSource(lake_.vertices, kVertexPT2);
    device->SetIndices(lake_.indices);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, lake_.primitiveCount);
    effect_->EndPass();
  }
  effect_->End();
  DrawTint();
}

void FakeLake2D::DrawTint() {
  // This is called only from DrawBackground, after its device check.
  Device& device = *gw::CurrentDevice();
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  // The value is clamped to 0…1 and placed in the top byte. For example, 0.25 × 255 truncates to
  // 63, giving 0x3F000000.
  auto alpha = [](float a) { return static_cast<uint32_t>(std::clamp(Finite(a, 0), 0.0f, 1.0f) * 255.0f) << 24; };
  const uint32_t rgb = color.ToArgb(0);
  const uint32_t far = rgb | alpha(tintFar.Scaled()), near = rgb | alpha(tintNear.Scaled());
  // No alpha is added to `clear`, so the band fades from the far tint at the water line to the
  // bare colour value above it.
  const uint32_t clear = rgb;
  // The lake, from the water line to the shore; then a soft band just above the water line
  // that blends the shore line into the water.
  const float band = 0.02f * h;
  // The vertices run in strip order: bottom-left, top-left, bottom-right, top-right. The near tint
  // sits at the shore (y = h) and the far tint at the water line.
  const VertexPCT lake[4] = {{0, h, 0, near, 0, 0}, {0, waterLine_, 0, far, 0, 0},
                             {w, h, 0, near, 0, 0}, {w, waterLine_, 0, far, 0, 0}};
  const VertexPCT edge[4] = {{0, waterLine_, 0, far, 0, 0}, {0, waterLine_ - band, 0, clear, 0, 0},
                             {w, waterLine_, 0, far, 0, 0}, {w, waterLine_ - band, 0, clear, 0, 0}};
  // The whole state is saved, so the blend and stage-0 changes do not carry over into later draws.
  const DeviceState saved = device.State();
  device.SetBlend(BlendState::Alpha());
  TextureStageState stage = saved.stages[0];
  // Colour and alpha both come from the vertex diffuse only; no texture is sampled.
  stage.colorOp = TextureOp::SelectArg1;
  stage.colorArg1 = TextureArg::Diffuse;
  stage.alphaOp = TextureOp::SelectArg1;
  stage.alphaArg1 = TextureArg::Diffuse;
  device.SetTextureStage(0, stage);
  device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, lake, kVertexPCT);
  device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, edge, kVertexPCT);
  device.SetState(saved);
}

// The whole view is reported as animated on every frame.
bool FakeLake2D::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }
