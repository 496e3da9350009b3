/*
 * Holds the settings every area effect shares and the machinery that draws them. BindResources
 * acquires the effect for the link and takes the paint surface's current texture and painted area
 * as the mask. It must run before drawing, as must MakeRegionGrid followed by BuildRegionMesh for
 * kinds that draw their region. The drawing helpers write parameters only when an effect exists.
 * DrawPictureEffect either covers the whole picture quad or builds a cached mesh of just the
 * painted tiles. SerializeFxBlock wraps the shared fields in a versioned block that ends with the
 * object block.
 */
#include "areafx/ds_fx_constructor.h"

#include <cmath>
#include <cstring>

#include "areafx/ds_brush_obj.h"
#include "areafx/new_guid.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_abrender.h"
#include "backgrounds/effect_reference.h"
#include "doc/archive.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

namespace {
// One switch for the whole process: SetDrawPaintedTiles affects every area effect at once.
bool gDrawPaintedTiles = false;

// The two triangles of the grid cell whose top-left vertex is `topLeft` in a grid `side`
// vertices wide; returns the position after them.
uint16_t* WriteCellIndices(uint16_t* out, uint32_t topLeft, uint32_t side) {
  // Indices are 16-bit, so every vertex number in a grid must stay below 65536. Example: topLeft 0
  // in a grid 9 wide gives (0, 9, 1) and (1, 9, 10).
  const auto v = static_cast<uint16_t>(topLeft);
  const auto below = static_cast<uint16_t>(topLeft + side);
  const uint16_t cell[6] = {v, below, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 1), below,
                            static_cast<uint16_t>(below + 1)};
  std::memcpy(out, cell, sizeof cell);
  return out + 6;
}
}  // namespace

void DS_FX_Constructor::SetDrawPaintedTiles(bool on) { gDrawPaintedTiles = on; }
bool DS_FX_Constructor::DrawPaintedTiles() { return gDrawPaintedTiles; }

DS_FX_Constructor::DS_FX_Constructor() : maskId(gw::NewGuid()) {}

// The copy keeps maskId and shares the mask and effect references. Its region grid and
// painted-tile mesh start empty, with gridCells_ 0 and paintedStale_ true, so the copy builds its
// own.
DS_FX_Constructor::DS_FX_Constructor(const DS_FX_Constructor& other)
    : DS_ABObj_Constructor(other),
      speed(other.speed),
      readsScene(other.readsScene),
      effectFile(other.effectFile),
      maskScale(other.maskScale),
      region(other.region),
      regionFlag(other.regionFlag),
      maskId(other.maskId),
      maskName(other.maskName),
      maskFlag(other.maskFlag),
      mask_(other.mask_),
      effect_(other.effect_),
      maskArea_(other.maskArea_) {}

DS_FX_Constructor::~DS_FX_Constructor() = default;

bool DS_FX_Constructor::CollectBounds(std::vector<gw::PictureRect>& rectangles) const {
  const D3DXVECTOR3& c0 = region.corner[0].Value();
  const D3DXVECTOR3& c3 = region.corner[3].Value();
  // Corner 0 is taken as the top-left and corner 3 as the bottom-right, giving width and height as
  // their differences.
  rectangles.push_back({c0.x, c0.y, c3.x - c0.x, c3.y - c0.y});
  return false;
}

std::shared_ptr<DS_ABObj> DS_FX_Constructor::CreateRuntimeObject() const {
  // The brush binds its clone to the effect and the paint surface as it prepares its
  // device objects (at creation and again after a device reset).
  return DS_ABObj::Create<DS_BrushObj>(*this);
}

void DS_FX_Constructor::NewIdentity() {
  mask_.reset();
  maskId = gw::NewGuid();
  maskName.clear();
  maskFlag = true;
}

void DS_FX_Constructor::BindResources(const gw::PaintSurface* surface) {
  gw::AcquireEffect(effect_, effectFile);
  SetMask(surface);
}

void DS_FX_Constructor::SetMask(const gw::PaintSurface* surface) {
  if (surface == nullptr) {
    mask_.reset();
    return;
  }
  // A changed painted area marks the painted-tile mesh stale, so PreparePaintedMesh rebuilds its
  // indices on the next draw even at the same picture size.
  if (surface->Current() != mask_) mask_ = surface->Current();
  if (!(surface->Area() == maskArea_)) {
    maskArea_ = surface->Area();
    paintedStale_ = true;
  }
}

bool DS_FX_Constructor::CanDraw() const {
  const float s = maskScale.Scaled();
  // The check on the scale protects the divisions by s in "Scale".
  return effect_ != nullptr && mask_ != nullptr && std::isfinite(s) && s > 0.0f;
}

void DS_FX_Constructor::UpdateEffect(float t) { speed.Advance(t); }

// ---- region grid ----

void DS_FX_Constructor::MakeRegionGrid(uint32_t cellsPerSide) {
  // Zero cells makes no grid. The same cell count with an existing grid is kept as it is. A
  // missing device or a failed buffer creation or lock leaves the previous grid untouched.
  // Example: 8 cells gives 81 vertices, 384 indices and 128 triangles.
  if (cellsPerSide == 0) return;
  if (regionMesh_.vertices && gridCells_ == cellsPerSide) return;
  gw::gfx::Device* device = gw::CurrentDevice();
  if (device == nullptr) return;
  const uint32_t side = cellsPerSide + 1;
  auto vertices = device->CreateVertexBuffer(size_t{side} * side * sizeof(gw::gfx::VertexPT),
                                             gw::gfx::BufferUsage::Static);
  auto indices = device->CreateIndexBuffer(size_t{cellsPerSide} * cellsPerSide * 6, gw::gfx::BufferUsage::Static);
  if (!vertices || !indices) return;
  auto* index = static_cast<uint16_t*>(indices->Lock());
  if (index == nullptr) return;
  for (uint32_t j = 0; j < cellsPerSide; ++j) {
    for (uint32_t i = 0; i < cellsPerSide; ++i) {
      index = WriteCellIndices(index, j * side + i, side);
    }
  }
  indices->Unlock();
  regionMesh_.vertices = std::move(vertices);
  regionMesh_.indices = std::move(indices);
  regionMesh_.format = gw::gfx::kVertexPT;
  regionMesh_.primitive = gw::gfx::PrimitiveType::TriangleList;
  regionMesh_.vertexCount = side * side;
  regionMesh_.primitiveCount = cellsPerSide * cellsPerSide * 2;
  gridCells_ = cellsPerSide;
}

void DS_FX_Constructor::FillRegionGrid(const gw::Vec2 (&uv)[4]) {
  if (!regionMesh_.vertices || gridCells_ == 0) return;
  auto* out = static_cast<gw::gfx::VertexPT*>(regionMesh_.vertices->Lock());
  if (out == nullptr) return;
  D3DXVECTOR3 c[4];
  for (int k = 0; k < 4; ++k) c[k] = region.corner[k].Value();
  const uint32_t side = gridCells_ + 1;
  // s runs from the left edge (corners 0, 1) to the right (2, 3); t from the top (0, 2)
  // to the bottom (1, 3).
  for (uint32_t j = 0; j < side; ++j) {
    const float t = static_cast<float>(j) / gridCells_;
    for (uint32_t i = 0; i < side; ++i) {
      const float s = static_cast<float>(i) / gridCells_;
      // The four weights always sum to 1. At s = t = 0.5 each weight is 0.25, so the centre vertex
      // is the average of the four corners.
      const float w0 = (1 - s) * (1 - t), w1 = (1 - s) * t, w2 = s * (1 - t), w3 = s * t;
      gw::gfx::VertexPT& v = out[j * side + i];
      v.x = w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x;
      v.y = w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y;
      v.z = w0 * c[0].z + w1 * c[1].z + w2 * c[2].z + w3 * c[3].z;
      v.u = w0 * uv[0].x + w1 * uv[1].x + w2 * uv[2].x + w3 * uv[3].x;
      v.v = w0 * uv[0].y + w1 * uv[1].y + w2 * uv[2].y + w3 * uv[3].y;
    }
  }
  regionMesh_.vertices->Unlock();
}

void DS_FX_Constructor::BuildRegionMesh() {
  if (!regionMesh_.vertices) return;
  const gw::Vec2 size = ViewPictureSize(nullptr);
  gw::Vec2 uv[4];
  for (int k = 0; k < 4; ++k) {
    const D3DXVECTOR3& c = region.corner[k].Value();
    // ViewPictureSize(nullptr) only asks the screen view; without one the size is (1, 1), and the
    // texture coordinates then equal the corner pixel coordinates.
    uv[k] = {c.x / size.x, c.y / size.y};
  }
  FillRegionGrid(uv);
}

// ---- parameters and draws ----

gw::Vec2 DS_FX_Constructor::ViewPictureSize(const DS_ABRender* renderContext) {
  float w = 0, h = 0;
  if (const gw::ScreenView* view = gw::CurrentScreenView()) {
    w = view->PictureWidth();
    h = view->PictureHeight();
  }
  // The render context is asked only when the view gives no positive size, and any size still not
  // positive becomes 1, so callers can divide by it.
  if ((w <= 0 || h <= 0) && renderContext != nullptr) {
    w = static_cast<float>(renderContext->PictureWidth());
    h = static_cast<float>(renderContext->PictureHeight());
  }
  return {w > 0 ? w : 1.0f, h > 0 ? h : 1.0f};
}

float DS_FX_Constructor::PictureAspect(const DS_ABRender& renderContext) {
  const uint32_t h = renderContext.PictureHeight();
  // Example: 1920 x 1080 gives about 1.78.
  return h == 0 ? 1.0f : static_cast<float>(renderContext.PictureWidth()) / static_cast<float>(h);
}

void DS_FX_Constructor::SetFloats(std::string_view name, std::initializer_list<float> values) {
  if (effect_) effect_->SetFloatArray(name, values.begin(), static_cast<uint32_t>(values.size()));
}

void DS_FX_Constructor::SetTexture(std::string_view name, const gw::gfx::TexturePtr& texture) {
  if (effect_) effect_->SetTexture(name, texture);
}

void DS_FX_Constructor::SetTechnique(std::string_view name) {
  if (effect_) effect_->SetTechnique(name);
}

void DS_FX_Constructor::SetCommonParameters(DS_ABRender& renderContext) {
  const float x = PictureAspect(renderContext), s = maskScale.Scaled();
  // Example: aspect x and s = 2 give (x / 2, 0.5, 2 / x, 2).
  SetFloats("Scale", {x / s, 1 / s, s / x, s});
  SetTexture("Mask", mask_);
  SetTexture("Background", renderContext.SceneTexture());
  SetTechnique(MainTechnique());
}

bool DS_FX_Constructor::PreparePaintedMesh(uint32_t w, uint32_t h) {
  constexpr uint32_t k = gw::PaintedArea::kTiles, side = k + 1;
  // The cached mesh is reused only while the area is unchanged and the picture size matches the
  // one it was built for.
  if (!paintedStale_ && paintedMesh_.vertices && paintedWidth_ == w && paintedHeight_ == h) return true;
  gw::gfx::Device* device = gw::CurrentDevice();
  if (device == nullptr || w == 0 || h == 0) return false;
  uint32_t painted = 0;
  for (uint32_t j = 0; j < k; ++j)
    for (uint32_t i = 0; i < k; ++i) painted += maskArea_.Painted(i, j) ? 1 : 0;
  // With no painted tile, false makes DrawPictureEffect fall back to the whole quad.
  if (painted == 0) return false;
  // Vertices are in picture pixels, with texture coordinates from 0 to 1. They are rebuilt only
  // when the size changes; the indices below are rebuilt whenever the painted area changes.
  if (!paintedMesh_.vertices || paintedWidth_ != w || paintedHeight_ != h) {
    // Every tile corner once, so that neighbouring tiles share their edges exactly.
    auto vertices = device->CreateVertexBuffer(size_t{side} * side * sizeof(gw::gfx::VertexPT),
                                               gw::gfx::BufferUsage::Static);
    auto* out = vertices ? static_cast<gw::gfx::VertexPT*>(vertices->Lock()) : nullptr;
    if (out == nullptr) return false;
    for (uint32_t j = 0; j < side; ++j) {
      const float v = static_cast<float>(j) / k;
      for (uint32_t i = 0; i < side; ++i) {
        const float u = static_cast<float>(i) / k;
        out[j * side + i] = {u * static_cast<float>(w), v * static_cast<float>(h), 0, u, v};
      }
    }
    vertices->Unlock();
    paintedMesh_.vertices = std::move(vertices);
    paintedWidth_ = w;
    paintedHeight_ = h;
  }
  // Six indices per painted tile: three painted tiles give 18 indices and 6 triangles.
  auto indices = device->CreateIndexBuffer(size_t{painted} * 6, gw::gfx::BufferUsage::Static);
  auto* index = indices ? static_cast<uint16_t*>(indices->Lock()) : nullptr;
  // An early false leaves paintedStale_ set, so the next draw tries again.
  if (index == nullptr) return false;
  for (uint32_t j = 0; j < k; ++j) {
    for (uint32_t i = 0; i < k; ++i) {
      if (!maskArea_.Painted(i, j)) continue;
      index = WriteCellIndices(index, j * side + i, side);
    }
  }
  indices->Unlock();
  paintedMesh_.indices = std::move(indices);
  paintedMesh_.format = gw::gfx::kVertexPT;
  paintedMesh_.primitive = gw::gfx::PrimitiveType::TriangleList;
  paintedMesh_.vertexCount = side * side;
  paintedMesh_.primitiveCount = painted * 2;
  paintedStale_ = false;
  return true;
}

void DS_FX_Constructor::DrawPictureEffect(DS_ABRender& renderContext) {
  if (!effect_) return;
  // "Main" blends by the mask weight: an unpainted mask changes no pixel.
  const bool weighted = readsScene.Value() == 0;
  // With nothing painted, "Main" would leave every pixel as it is, so the draw is skipped.
  // "MainFX" still draws because it lays down the whole scene.
  if (weighted && maskArea_.Empty()) return;
  const float x = PictureAspect(renderContext), s = maskScale.Scaled();
  SetTechnique(MainTechnique());
  SetFloats("Scale", {x / s, 1 / s});
  SetTexture("Mask", mask_);
  SetTexture("Background", renderContext.SceneTexture());
  const gw::MeshGeometry& picture = renderContext.BackgroundQuad();
  // The painted-tile path applies only to the weighted "Main", with the switch on, a mask that
  // does not cover the whole picture, and a mesh that could be prepared.
  if (weighted && gDrawPaintedTiles && !maskArea_.whole &&
      PreparePaintedMesh(renderContext.PictureWidth(), renderContext.PictureHeight())) {
    // Taking the picture quad's world transform keeps the tiles placed exactly where the whole
    // quad would be.
    paintedMesh_.world = picture.world;
    renderContext.DrawIndexedWithEffect(paintedMesh_, effect_.get());
    return;
  }
  renderContext.DrawWithEffect(picture, effect_.get());
}

void DS_FX_Constructor::DrawRegionEffect(DS_ABRender& renderContext) {
  if (!effect_) return;
  if (readsScene.Value() == 0) {
    SetTechnique("Main");
    if (regionMesh_.vertices) renderContext.DrawIndexedWithEffect(regionMesh_, effect_.get());
  } else {
    SetTechnique("MainFX");
    renderContext.DrawWithEffect(renderContext.BackgroundQuad(), effect_.get());
  }
}

// ---- stream ----

void DS_FX_Constructor::SerializeFxBlock(gw::Archive& ar) {
  // BaseBlock hands the stored block version to the lambda, so SerializeFxFields can skip fields
  // that older blocks lack.
  gw::BaseBlock(ar, "fx", u"DS_FX_Constructor", kFxBlockVersion,
                [this, &ar](uint32_t version) { SerializeFxFields(ar, version); });
}

void DS_FX_Constructor::SerializeFxFields(gw::Archive& ar, uint32_t version) {
  gw::ArchiveSet(ar, "speed", speed);
  gw::ArchiveLoad(ar, "readsScene", readsScene);
  ar.GuidString("maskId", maskId);
  ar.String("maskName", maskName);
  ar.Bool8("maskFlag", maskFlag);
  effectFile.Serialize(ar, "effectFile");
  // Version 1 blocks have no maskScale, so it keeps its constructor value.
  if (version >= 2) gw::ArchiveSet(ar, "maskScale", maskScale);
  // Before version 3 the region and its flag are not read here; a kind's own block may have read
  // them instead, as the fire's version 2 does.
  if (version >= 3) {
    gw::ArchiveLoad(ar, "region", region);
    gw::ArchiveLoad(ar, "regionFlag", regionFlag);
  }
  SerializeObjectBlock(ar);
}
