/*
 * Draws the picture through a grid mesh that follows a simulated water surface: each vertex's
 * texture coordinate is bent by the local slope, and its grey diffuse colour carries a highlight
 * and a depth shade that DrawBackground applies to the picture at twice strength. RebuildSurface
 * sizes the surface from the picture and settings, remakes the buffers only when the grid size
 * changes and writes the mesh. UpdateFrame adds drops and update steps on fixed time intervals and
 * rewrites the mesh after any step.
 */
#include "backgrounds/variants/ds_water_ring_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backgrounds/current_device.h"
#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, DS_WaterRingLight)

using namespace gw::gfx;

namespace {

// The surface mesh's vertex: position, normal, diffuse colour, one texture pair (36 bytes).
struct VertexPNCT {
  float x, y, z, nx, ny, nz;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(VertexPNCT) == 36);

// Texture cells a unit slope bends the picture by, and how steep a unit slope looks to the
// light.
constexpr float kBend = 25.0f;
constexpr float kNormalSteepness = 12.0f;

// Clamps to 0 ... 255 and truncates: 179.9 gives 179.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

DS_WaterRingLight::DS_WaterRingLight() = default;

DS_WaterRingLight::~DS_WaterRingLight() = default;

void DS_WaterRingLight::Serialize(gw::Archive& ar, uint32_t version) {
  // Streams before version 2 hold only highlights ahead of the light part; the other settings keep
  // their defaults.
  if (version > 1) {
    gw::ArchiveLoad(ar, "dropInterval", dropInterval);
    gw::ArchiveLoad(ar, "dropStrength", dropStrength);
    gw::ArchiveLoad(ar, "damping", damping);
    gw::ArchiveLoad(ar, "detail", detail);
    gw::ArchiveLoad(ar, "shine", shine);
    gw::ArchiveLoad(ar, "depthShade", depthShade);
    gw::ArchiveSet(ar, "updateInterval", updateInterval);
    gw::ArchiveSet(ar, "refraction", refraction);
    gw::ArchiveSet(ar, "shininess", shininess);
  }
  gw::ArchiveLoad(ar, "highlights", highlights);
  gw::SerializeLightPart(ar, *this);
}

void DS_WaterRingLight::ApplySurfaceSettings() {
  // Drop strength is capped at 400 percent (4.0); damping is held to 0.900 ... 0.999.
  surface_.settings.dropStrength = std::min(dropStrength.Value(), 400u) / 100.0f;
  surface_.settings.damping = std::clamp(damping.Value(), 900u, 999u) / 1000.0f;
  const float gain = light.factors[1];
  // The light's second factor serves as step gain, clamped to 0 ... 1, and 1 when not finite.
  surface_.settings.stepGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
}

void DS_WaterRingLight::RebuildSurface() {
  ApplySurfaceSettings();
  const float d = std::min(detail.Value(), 1000u) / 100.0f;
  surface_.Resize(static_cast<float>(pictureWidth_), static_cast<float>(pictureHeight_), light.factors[0], d);
  Device* device = gw::CurrentDevice();
  // Without a device the surface is sized but gets no buffers.
  if (device == nullptr) return;
  const uint32_t cols = surface_.Columns(), rows = surface_.Rows();
  if (cols != meshColumns_ || rows != meshRows_ || !vertices_) {
    vertices_ = device->CreateVertexBuffer(size_t{cols} * rows * sizeof(VertexPNCT), BufferUsage::Dynamic);
    indices_ = device->CreateIndexBuffer(size_t{cols - 1} * (rows - 1) * 6, BufferUsage::Static);
    if (auto* index = indices_ ? static_cast<uint16_t*>(indices_->Lock()) : nullptr) {
      for (uint32_t y = 0; y + 1 < rows; ++y)
        for (uint32_t x = 0; x + 1 < cols; ++x) {
          const uint32_t i = y * cols + x;
          // Two triangles per cell: on a 3 × 2 grid they are (0, 3, 1), (1, 3, 4), (1, 4, 2), (2,
          // 4, 5).
          const uint16_t q[6] = {uint16_t(i), uint16_t(i + cols), uint16_t(i + 1),
                                 uint16_t(i + 1), uint16_t(i + cols), uint16_t(i + cols + 1)};
          std::memcpy(index, q, sizeof q);
          index += 6;
        }
      indices_->Unlock();
    }
    meshColumns_ = cols;
    meshRows_ = rows;
  }
  WriteMesh();
}

void DS_WaterRingLight::WriteMesh() {
  // Skipped when the buffers do not match the surface, as after a Resize with no device.
  if (!vertices_ || meshColumns_ != surface_.Columns() || meshRows_ != surface_.Rows()) return;
  auto* out = static_cast<VertexPNCT*>(vertices_->Lock());
  if (out == nullptr) return;
  const uint32_t cols = meshColumns_, rows = meshRows_;
  const float w = static_cast<float>(pictureWidth_), h = static_cast<float>(pictureHeight_);
  // Slopes are in height units per cell; a ring's slope of about 0.03 bends the picture by
  // most of a cell at refraction 1.
  const float bendX = kBend * refraction.Scaled() / static_cast<float>(cols - 1);
  const float bendY = kBend * refraction.Scaled() / static_cast<float>(rows - 1);
  const bool lit = highlights.Value() != 0;
  // The half vector between the light and a viewer straight above; calm water's glint is
  // taken off, so that only moving water shines.
  float lx = light.x, ly = light.y;
  if (!std::isfinite(lx) || !std::isfinite(ly)) lx = ly = 0;
  const float llen = std::sqrt(lx * lx + ly * ly + 1.0f);
  // The light is (lx, ly, 1); the half vector is its normalised form plus (0, 0, 1). With no light
  // offset it is (0, 0, 1) and calm is 1.
  float hx = lx / llen, hy = ly / llen, hz = 1.0f / llen + 1.0f;
  const float hlen = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hlen, hy /= hlen, hz /= hlen;
  const float exponent = std::clamp(shininess.Scaled(), 1.0f, 512.0f);
  // The glint of a flat normal (0, 0, 1), which is hz raised to the exponent.
  const float calm = std::pow(hz, exponent);
  const float shineLevel = std::min(shine.Value(), 255u) * 2.0f;
  const float shade = std::min(depthShade.Value(), 100u) / 100.0f;
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < cols; ++x) {
      // Central differences; at an edge the vertex itself stands in for the missing neighbour.
      const float left = surface_.Height(x > 0 ? x - 1 : x, y);
      const float right = surface_.Height(x + 1 < cols ? x + 1 : x, y);
      const float up = surface_.Height(x, y > 0 ? y - 1 : y);
      const float down = surface_.Height(x, y + 1 < rows ? y + 1 : y);
      const float sx = 0.5f * (right - left), sy = 0.5f * (down - up);
      float nx = -sx * kNormalSteepness, ny = -sy * kNormalSteepness, nz = 1.0f;
      const float nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= nlen, ny /= nlen, nz /= nlen;
      // Under Modulate2x, 128 leaves the picture about as it is (2 × 128 ÷ 255).
      float grey = 128.0f;
      if (lit) {
        const float glint = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), exponent);
        grey += std::max(0.0f, glint - calm) * shineLevel;
        // Crests brighten and troughs darken. Example: glint 0.1 above calm at shine 255 gives 128
        // + 51 = 179; depth shade 0.5 at height -1 halves that to 89.
        grey *= 1.0f + shade * std::clamp(surface_.Height(x, y), -1.0f, 1.0f);
      }
      const uint8_t g = Byte(grey);
      VertexPNCT& v = out[size_t{y} * cols + x];
      const float u0 = static_cast<float>(x) / static_cast<float>(cols - 1);
      const float v0 = static_cast<float>(y) / static_cast<float>(rows - 1);
      v = {u0 * w, v0 * h, 0, nx, ny, nz, 0xFF000000u | uint32_t{g} << 16 | uint32_t{g} << 8 | g,
           u0 + sx * bendX, v0 + sy * bendY};
    }
  }
  vertices_->Unlock();
}

void DS_WaterRingLight::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  RebuildSurface();
}

void DS_WaterRingLight::PrepareDeviceState() {
  DS_2D_Light::PrepareDeviceState();
  // Buffers survive a reset; a surface that lost them (a new device) gets them again.
  if (!vertices_) RebuildSurface();
}

void DS_WaterRingLight::OnPictureChanged() {
  DS_2D_Light::OnPictureChanged();
  // Only a surface that already has buffers is rebuilt here; otherwise CreateDeviceObjects or
  // PrepareDeviceState builds it.
  if (vertices_) RebuildSurface();
}

void DS_WaterRingLight::SetScreenSize(unsigned width, unsigned height) {
  // Measured against the stored target size before the base class handles the new one.
  const bool changed = width != targetWidth_ || height != targetHeight_;
  DS_2D_Light::SetScreenSize(width, height);
  if (changed && !insideTexture_) RebuildSurface();
}

void DS_WaterRingLight::DrawBackground(bool keepTarget) {
  Device* device = gw::CurrentDevice();
  gw::ScreenView* view = gw::CurrentScreenView();
  if (device == nullptr || view == nullptr) return;
  // Without the mesh or a picture texture the plain picture is drawn.
  if (!vertices_ || !indices_ || !quad_.texture) {
    DS_2D_Light::DrawBackground(keepTarget);
    return;
  }
  view->ResetDepthOffset();
  // The mesh is in picture pixels and is placed by the picture quad's world transform.
  SetViewTransforms(quad_.world);
  if (!keepTarget) device->Clear(kClearTarget, kBackgroundClear);
  const TextureStageState saved = device->State().stages[0];
  const RasterState savedRaster = device->State().raster;
  RasterState raster = savedRaster;
  raster.cull = CullMode::None;  // the grid's triangles run both ways round
  device->SetRaster(raster);
  TextureStageState stage = saved;
  // Picture × grey × 2, so grey 128 keeps the picture and brighter grey lightens it up to double.
  stage.colorOp = TextureOp::Modulate2x;
  stage.colorArg1 = TextureArg::Texture;
  stage.colorArg2 = TextureArg::Diffuse;
  device->SetTextureStage(0, stage);
  device->SetTexture(0, quad_.texture);
  device->SetVertexSource(vertices_, kVertexPNCT);
  device->SetIndices(indices_);
  device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, (meshColumns_ - 1) * (meshRows_ - 1) * 2);
  device->SetTextureStage(0, saved);
  device->SetRaster(savedRaster);
}

void DS_WaterRingLight::UpdateFrame(float t) {
  DS_2D_Light::UpdateFrame(t);
  if (!std::isfinite(t)) return;
  // A new or backward clock only restarts the accumulators, with no step this frame.
  if (!clockStarted_ || t < lastTime_) {  // first frame, or a slide that started again
    clockStarted_ = true;
    lastTime_ = t;
    updateClock_ = dropClock_ = 0;
    return;
  }
  // Capped at 0.25 s, so a stall does not release a burst of steps.
  const float dt = std::min(t - lastTime_, 0.25f);
  lastTime_ = t;
  ApplySurfaceSettings();
  if (dropInterval.Value() > 0) {
    // In hundredths of a second: 50 gives a drop every 0.5 s, about one in 30 frames at 60 frames
    // a second.
    const float every = dropInterval.Value() / 100.0f;
    dropClock_ += dt;
    for (int n = 0; dropClock_ >= every && n < kMaxDropsPerFrame; ++n) {
      surface_.Drop();
      dropClock_ -= every;
    }
    // A backlog beyond kMaxDropsPerFrame is discarded, not carried over.
    if (dropClock_ >= every) dropClock_ = 0;
  }
  // Steps are at least 1/240 s apart. Example: interval 0.02 and dt 0.05 give two steps and leave
  // 0.01, if kMaxUpdatesPerFrame allows two.
  const float interval = std::max(updateInterval.Scaled(), 1.0f / 240.0f);
  updateClock_ += dt;
  bool updated = false;
  for (int n = 0; updateClock_ >= interval && n < kMaxUpdatesPerFrame; ++n) {
    surface_.Update();
    updateClock_ -= interval;
    updated = true;
  }
  if (updateClock_ >= interval) updateClock_ = 0;
  // The mesh is rewritten only after an update step, not after drops alone.
  if (updated) WriteMesh();
}

bool DS_WaterRingLight::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }
