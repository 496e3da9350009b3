/*
 * Draws the glyph field over the picture, over black, or over whatever the target already holds.
 * BuildField sizes the field from the process screen map, builds the mode 1 brightness map and
 * makes each chunk's index buffer once, while WriteAndDrawQuads refills the chunks' vertex buffers
 * from the field's glyph list on every drawn frame. The field is rebuilt when the device objects,
 * picture position, picture or process screen size change; DrawBackground checks the screen size
 * again, steps the field and draws.
 */
#include "backgrounds/variants/ds_matrix_code_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backgrounds/current_device.h"
#include "backgrounds/variants/variant_support.h"
#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/param_archive.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_map.h"
#include "slideshow/screen_view.h"

GW_DEFINE_CLASS_READER(BackgroundRegistry, DS_MatrixCodeLight)

using namespace gw::gfx;

DS_MatrixCodeLight::DS_MatrixCodeLight() = default;
DS_MatrixCodeLight::~DS_MatrixCodeLight() = default;

void DS_MatrixCodeLight::Serialize(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "cellSize", cellSize);
  gw::ArchiveLoad(ar, "density", density);
  gw::ArchiveLoad(ar, "spinnerCount", spinnerCount);
  gw::ArchiveLoad(ar, "highlight", highlight);
  gw::ArchiveLoad(ar, "mode", mode);
  gw::ArchiveLoad(ar, "startStyle", startStyle);
  gw::ArchiveLoad(ar, "normalColor", normalColor);
  gw::ArchiveLoad(ar, "highlightColor", highlightColor);
  gw::ArchiveSet(ar, "brightness", brightness);
  // Only version 2 streams carry the glyph sheet link; older ones keep its default.
  if (version > 1) glyphSheet.Serialize(ar, "glyphSheet");
  gw::SerializeLightPart(ar, *this);
}

void DS_MatrixCodeLight::ApplySettings() {
  field_.settings.density = std::clamp(density.Value(), 1u, 100u);
  field_.settings.spinners = spinnerCount.Value();
  field_.settings.highlight = highlight.Value();
  field_.settings.startStyle = startStyle.Value();
}

void DS_MatrixCodeLight::CreateDeviceObjects() {
  DS_2D_Light::CreateDeviceObjects();
  sheet_.reset();
  // Two strips are assumed until a sheet with a positive width is found.
  field_.settings.glyphCount = 2;
  if (DS_DocResManager* store = CurrentResourceStore()) {
    const DS_DocResManager::TextureSetRef set = store->GetTextureSet(glyphSheet);
    sheet_ = set->Frame(0);
    // Strips are square, so the count is height ÷ width (integer, capped at 4096) plus 2: a 32 ×
    // 1024 sheet gives 34.
    if (sheet_ && set->width > 0) field_.settings.glyphCount = static_cast<int>(std::min(set->height / set->width, 4096u)) + 2;
  }
  BuildField();
}

void DS_MatrixCodeLight::SetPicturePosition(int placement) {
  DS_2D_Light::SetPicturePosition(placement);
  BuildField();
}

void DS_MatrixCodeLight::SetScreenSize(unsigned width, unsigned height) {
  DS_2D_Light::SetScreenSize(width, height);
  const gw::ScreenMap& map = gw::ProcessScreenMap();
  // Compared against the process screen map, not the given size; only a changed map rebuilds the
  // field.
  if (map.screenWidth != builtWidth_ || map.screenHeight != builtHeight_) BuildField();
}

void DS_MatrixCodeLight::OnPictureChanged() {
  DS_2D_Light::OnPictureChanged();
  BuildField();
}

void DS_MatrixCodeLight::BuildField() {
  const gw::ScreenMap& map = gw::ProcessScreenMap();
  builtWidth_ = map.screenWidth;
  builtHeight_ = map.screenHeight;
  ApplySettings();
  field_.Build(builtWidth_, builtHeight_, cellSize.Value());
  brightnessMap_.clear();
  // Cleared first so that modes other than 1 leave the map empty.
  if (mode.Value() == 1) BuildBrightnessMap();
  chunks_.clear();
  Device* device = gw::CurrentDevice();
  // Without a device the field is built but no chunks exist, so WriteAndDrawQuads draws nothing.
  if (device == nullptr) return;
  // Counted in 64 bits so that columns × rows cannot overflow. Example: 40 000 quads make chunks
  // of 16383, 16383 and 7234.
  uint64_t left = uint64_t{field_.Columns()} * field_.Rows();
  while (left > 0) {
    Chunk chunk;
    // At most 16383 quads keeps a chunk's 65532 vertices within reach of its 16-bit indices, which
    // restart at 0 in every chunk.
    chunk.quads = static_cast<uint32_t>(std::min<uint64_t>(left, kChunkQuads));
    chunk.vertices = device->CreateVertexBuffer(size_t{chunk.quads} * 4 * sizeof(VertexPCT), BufferUsage::Dynamic);
    chunk.indices = device->CreateIndexBuffer(size_t{chunk.quads} * 6, BufferUsage::Static);
    if (auto* index = chunk.indices ? static_cast<uint16_t*>(chunk.indices->Lock()) : nullptr) {
      for (uint32_t i = 0; i < chunk.quads; ++i) {
        const uint16_t b = static_cast<uint16_t>(4 * i);
        // Two triangles per quad over its vertices b ... b + 3, sharing the edge b + 1, b + 2.
        const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        std::memcpy(index + 6 * size_t{i}, q, sizeof q);
      }
      chunk.indices->Unlock();
    }
    chunks_.push_back(std::move(chunk));
    left -= chunks_.back().quads;
  }
}

void DS_MatrixCodeLight::BuildBrightnessMap() {
  // Filled with zeros first, so if the picture cannot be read mode 1 still has a map and its
  // glyphs get alpha 0.
  brightnessMap_.assign(size_t{kMapSize} * kMapSize, 0.0f);
  Device* device = gw::CurrentDevice();
  std::vector<uint8_t> rgba;
  if (device == nullptr || !quad_.texture || !device->ReadTexture(quad_.texture, 0, &rgba)) return;
  const uint32_t w = quad_.texture->Width(), h = quad_.texture->Height();
  if (w == 0 || h == 0 || rgba.size() < size_t{w} * h * 4) return;
  for (uint32_t y = 0; y < kMapSize; ++y)
    for (uint32_t x = 0; x < kMapSize; ++x) {
      // Nearest sampling: map cell (x, y) takes the pixel at (x w ÷ 256, y h ÷ 256), read as red,
      // green, blue, alpha.
      const uint8_t* p = &rgba[(size_t{y * h / kMapSize} * w + x * w / kMapSize) * 4];
      // Luma with the Rec. 601 weights, scaled to 0 ... 1.
      brightnessMap_[size_t{y} * kMapSize + x] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
    }
}

uint32_t DS_MatrixCodeLight::GlyphColor(const gw::GlyphField::Glyph& g) const {
  using State = gw::GlyphField::GlyphState;
  float b = brightness.Scaled();
  if (g.state == State::kFading) b *= 0.5f;
  // In mode 1 a non-highlighted glyph takes the brightness times the map's value at its cell
  // instead, which also replaces the halving for fading.
  if (mode.Value() == 1 && g.state != State::kHighlighted && !brightnessMap_.empty()) {
    const uint32_t row = g.row * kMapSize / field_.Rows(), column = g.column * kMapSize / field_.Columns();
    b = brightness.Scaled() * brightnessMap_[size_t{row} * kMapSize + column];
  }
  // Example: brightness 0.8 halved for fading gives 0.4 and alpha 102; a value that is not finite
  // gives alpha 0.
  const float a = std::isfinite(b) ? std::clamp(b, 0.0f, 1.0f) : 0.0f;
  const MediaColor& colour = g.state == State::kHighlighted ? highlightColor : normalColor;
  return colour.ToArgb(static_cast<uint8_t>(a * 255.0f));
}

void DS_MatrixCodeLight::DrawBackground(bool keepTarget) {
  Device* device = gw::CurrentDevice();
  gw::ScreenView* view = gw::CurrentScreenView();
  if (device == nullptr || view == nullptr) return;
  const gw::ScreenMap& map = gw::ProcessScreenMap();
  if (map.screenWidth != builtWidth_ || map.screenHeight != builtHeight_) BuildField();
  // Mode 0 draws the picture first, mode 1 clears to opaque black, and any other mode draws the
  // glyphs over the target as it stands.
  if (mode.Value() == 0) {
    DS_2D_Light::DrawBackground(keepTarget);
  } else if (mode.Value() == 1) {
    view->ResetDepthOffset();
    device->Clear(kClearTarget, 0xFF000000u);
  }
  // Advance takes no time, so the field steps once per drawn frame.
  field_.Advance();
  WriteAndDrawQuads();
}

void DS_MatrixCodeLight::WriteAndDrawQuads() {
  Device& device = *gw::CurrentDevice();
  const gw::ScreenView& view = *gw::CurrentScreenView();
  const std::vector<gw::GlyphField::Glyph>& glyphs = field_.Glyphs();
  const float s = static_cast<float>(field_.CellSize());
  // Each glyph owns a strip 1 ÷ N of the sheet high; the max keeps N at least 1.
  const float strip = 1.0f / static_cast<float>(std::max(field_.settings.glyphCount, 1));
  const DeviceState saved = device.State();
  // The field is laid out in screen pixels.
  device.SetTransform(TransformKind::World, gw::MatrixIdentity());
  device.SetTransform(TransformKind::View, gw::MatrixIdentity());
  device.SetTransform(TransformKind::Projection, view.Projection());
  device.SetBlend(BlendState::Alpha());
  RasterState raster = saved.raster;
  // Culling is off so the quads' winding does not matter.
  raster.cull = CullMode::None;
  device.SetRaster(raster);
  TextureStageState stage = saved.stages[0];
  // Texture times diffuse in both colour and alpha, so the glyph's colour tints the sheet and its
  // alpha fades it.
  stage.colorOp = TextureOp::Modulate;
  stage.colorArg1 = TextureArg::Texture;
  stage.colorArg2 = TextureArg::Diffuse;
  stage.alphaOp = TextureOp::Modulate;
  stage.alphaArg1 = TextureArg::Texture;
  stage.alphaArg2 = TextureArg::Diffuse;
  device.SetTextureStage(0, stage);
  device.SetSampler(0, SamplerState::LinearClamp());
  device.SetTexture(0, sheet_);
  size_t next = 0;
  for (const Chunk& chunk : chunks_) {
    if (next >= glyphs.size() || !chunk.vertices) break;
    // A chunk may hold more quads than glyphs remain; only the glyphs are written and drawn, and
    // chunks take glyphs in list order.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(chunk.quads, glyphs.size() - next));
    auto* v = static_cast<VertexPCT*>(chunk.vertices->Lock(0, size_t{count} * 4 * sizeof(VertexPCT)));
    if (v == nullptr) break;
    for (uint32_t i = 0; i < count; ++i, ++next) {
      const gw::GlyphField::Glyph& g = glyphs[next];
      const float x0 = g.column * s, y0 = g.row * s, x1 = x0 + s, y1 = y0 + s;
      // Glyph numbers start at 1: with N = 34, glyph 3 takes v from 2/34 to 3/34.
      const float v0 = (g.glyph - 1) * strip, v1 = g.glyph * strip;
      const uint32_t c = GlyphColor(g);
      // Bottom-left, top-left, bottom-right, top-right, matching the index order (0, 1, 2), (2, 1,
      // 3).
      v[4 * i + 0] = {x0, y1, 0, c, 0, v1};
      v[4 * i + 1] = {x0, y0, 0, c, 0, v0};
      v[4 * i + 2] = {x1, y1, 0, c, 1, v1};
      v[4 * i + 3] = {x1, y0, 0, c, 1, v0};
    }
    chunk.vertices->Unlock();
    device.SetVertexSource(chunk.vertices, kVertexPCT);
    device.SetIndices(chunk.indices);
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, count * 2);
  }
  // Reached also after an early break, so the saved state always comes back.
  device.SetState(saved);
}

bool DS_MatrixCodeLight::AddAnimatedArea(std::vector<gw::TargetRect>& areas) { return gw::AddWholeView(areas); }
