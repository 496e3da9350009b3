#pragma once
// What area-effect tests need around a kind:
//   - Bytes: hand-written stream blocks (the FX block, the brush-shape blocks, the common
//     object block);
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
//   - FakeRender: a renderer that records every effect draw with the technique and every
//     parameter value of the effect at that moment, with a settable picture size;
//   - AreaFxScope: a recording device, screen view and resource store made current, with
//     the built-in effects, and masks added as the show's GUID images;
//   - AreaScene: a given device (recording or headless GL), screen view and resource store
//     holding a grid picture, the plain background as the slide's renderer, and brushes
//     whose mask the test paints; it draws frames as a slide does.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_fx_constructor.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "backgrounds/ds_abrender.h"
#include "doc/archive.h"
#include "doc/guid.h"
#include "doc/resource_buffer.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"
#include "store/store_fixtures.h"

namespace areafxtest {

// Hand-written stream bytes.
class Bytes {
 public:
  Bytes& Str(std::u16string s) { ar_.String(nullptr, s); return *this; }
  Bytes& U32(uint32_t v) { ar_.UInt32(nullptr, v); return *this; }
  Bytes& I32(int32_t v) { ar_.Int32(nullptr, v); return *this; }
  Bytes& F(float v) { ar_.Float(nullptr, v); return *this; }
  Bytes& B8(bool v) { ar_.Bool8(nullptr, v); return *this; }
  Bytes& I64(int64_t v) { ar_.Int64(nullptr, v); return *this; }
  Bytes& Guid(gw::Guid g) { ar_.GuidString(nullptr, g); return *this; }
  Bytes& Link(std::u16string name, int64_t number) { return Str(std::move(name)).I64(number); }
  Bytes& Append(const std::vector<uint8_t>& more) {
    writer_.WriteRaw(more.data(), more.size());
    return *this;
  }
  // The common object block, version 3, with the default timeline.
  Bytes& ObjectBlock(std::u16string name = u"Brush", uint32_t depth = 100) {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(std::move(name)).U32(depth)
        .Str(u"DS_TimeLineControl").U32(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100)
        .U32(50).U32(50).U32(0);
  }
  // The DS_FX_Constructor block of `version` (maskScale from version 2, the region and
  // its flag from version 3), then the object block.
  struct Fx {
    uint32_t version = 3;
    uint32_t speed = 25;
    int32_t readsScene = 0;
    gw::Guid mask{};
    std::u16string maskName;
    bool maskFlag = true;
    std::u16string effectModule = u"common_res.dll";
    int64_t effectNumber = 77;
    uint32_t maskScale = 50;
    float region[12] = {};
    int32_t regionFlag = 0;
  };
  Bytes& FxBlock(const Fx& fx) {
    Str(u"DS_FX_Constructor").U32(fx.version).U32(fx.speed).I32(fx.readsScene).Guid(fx.mask)
        .Str(fx.maskName).B8(fx.maskFlag).Link(fx.effectModule, fx.effectNumber);
    if (fx.version >= 2) U32(fx.maskScale);
    if (fx.version >= 3) {
      for (float v : fx.region) F(v);
      I32(fx.regionFlag);
    }
    return ObjectBlock();
  }
  std::vector<uint8_t> Get() const { return writer_.Bytes(); }

 private:
  gw::StreamWriter writer_;
  gw::StreamWriterArchive ar_{writer_};
};

// Reads `bytes` (class name, version, the kind's blocks) into a default `Kind`; `left`
// receives the unread byte count. Throws gw::HResultException on bad input.
template <class Kind>
std::unique_ptr<Kind> ReadKind(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  auto kind = std::make_unique<Kind>();
  gw::ObjectHeader header;
  ar.BeginObject(nullptr, header);
  kind->Serialize(ar, header.version);
  ar.EndObject();
  if (left != nullptr) *left = buffer.Remaining();
  return kind;
}

inline std::vector<uint8_t> WriteKind(DS_IOF_Item& item) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  item.Write(ar);
  return writer.TakeBytes();
}

// A renderer that draws nothing and records each effect draw.
class FakeRender final : public DS_ABRender {
 public:
  struct Draw {
    std::string technique;  // the effect's selected technique ("" when none)
    bool indexed = false;   // DrawIndexedWithEffect (the region grid) or DrawWithEffect
    bool backgroundQuad = false;
    std::map<std::string, std::vector<float>> floats;
    std::map<std::string, gw::gfx::TexturePtr> textures;
    const std::vector<float>& operator[](const std::string& name) const { return floats.at(name); }
  };

  FakeRender(uint32_t width = 1920, uint32_t height = 1080) : width_(width), height_(height) {}

  std::vector<Draw> draws;
  gw::gfx::TexturePtr scene;  // what SceneTexture() answers

  std::u16string_view ClassName() const override { return u"AreaFxFakeRender"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive&, uint32_t) override {}

  void PushTarget(const gw::gfx::TexturePtr&, int) override {}
  void PopTarget() override {}
  void DrawIndexedWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) override {
    Record(effect, true, &g == &quad_);
  }
  void DrawWithEffect(const gw::MeshGeometry& g, gw::effect::Effect* effect) override {
    Record(effect, false, &g == &quad_);
  }
  void DrawQuadRange(const gw::QuadListGeometry&, gw::effect::Effect*, uint32_t, uint32_t) override {}
  void DrawMeshWithEffect(const gw::MeshGeometry&, gw::effect::Effect* effect) override { Record(effect, true, false); }
  void DrawNodeMeshes(const gw::NodeMeshGeometry&) override {}
  void DrawParticles(const gw::ParticleGeometry&) override {}
  void DrawTwoSidedMeshes(const gw::NodeMeshGeometry&) override {}
  void DrawFactorAlpha(gw::PreparedGeometry&, float) override {}
  gw::gfx::TexturePtr SceneTexture() const override { return scene; }
  const gw::MeshGeometry& BackgroundQuad() const override { return quad_; }
  uint32_t PictureWidth() const override { return width_; }
  uint32_t PictureHeight() const override { return height_; }
  void CreateDeviceObjects() override {}
  void PrepareDeviceState() override {}
  void ReleaseDeviceObjects() override {}
  void EndFrame(bool) override {}
  void DrawBackground(bool) override {}
  void UpdateFrame(float) override {}
  void SetScreenSize(unsigned, unsigned) override {}
  void SetPicturePosition(int) override {}
  bool CameraMotionEnabled() const override { return false; }
  void DrawOverlay(const gw::OverlayQuad&) override {}
  void DrawTextured(const gw::TexturedQuad&) override {}
  void DrawObjects(std::span<gw::SceneDrawable* const>, int) override {}
  bool AddAnimatedArea(std::vector<gw::AreaRect>&) override { return false; }
  void BeginSceneTexture() override {}
  gw::gfx::TexturePtr NextSceneTexture() override { return scene; }
  gw::gfx::TexturePtr EndSceneTexture(bool) override { return scene; }
  bool EnableCameraMotion(bool) override { return false; }
  bool NeedsSceneTexture() const override { return false; }
  void OnPictureChanged() override {}

 private:
  void Record(gw::effect::Effect* effect, bool indexed, bool backgroundQuad) {
    Draw d;
    d.indexed = indexed;
    d.backgroundQuad = backgroundQuad;
    if (effect != nullptr) {
      if (const gw::effect::TechniqueDesc* t = effect->CurrentTechnique()) d.technique = t->name;
      for (const gw::effect::ParamDesc& p : effect->Desc().params) {
        if (p.type == gw::effect::ParamType::kTexture) {
          d.textures[p.name] = effect->Texture(p.name);
        } else {
          const auto v = effect->Floats(p.name);
          d.floats[p.name].assign(v.begin(), v.end());
        }
      }
    }
    draws.push_back(std::move(d));
  }

  uint32_t width_, height_;
  gw::MeshGeometry quad_;
};

// A recording device, a screen view with a picture of `width` × `height` and a resource
// store, made current for the scope's lifetime.
class AreaFxScope {
 public:
  explicit AreaFxScope(float width = 1920, float height = 1080) : device(640, 480), store(&device) {
    view.SetupView(640, 480, width, height, width, height, 0, false);
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
  }
  ~AreaFxScope() {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  AreaFxScope(const AreaFxScope&) = delete;
  AreaFxScope& operator=(const AreaFxScope&) = delete;

  // Replaces the store's tables with these GUID images (the show's painted masks).
  void LoadMasks(const std::vector<storetest::Image>& images) {
    storetest::LoadTable(store, storetest::TableFields(3, {}, {}, {}, images), 3);
  }

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;
};

// A picture of w × h texels, 0xAARRGGBB, top row first, as a PNG file link in `store`.
inline ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  static int count = 0;
  gw::image::MipLevel level{w, h, {}};
  for (uint32_t c : argb) {
    const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
    level.pixels.insert(level.pixels.end(), rgba, rgba + 4);
  }
  ResourceLink link;
  link.path = u"C:\\areafx\\picture" + std::u16string(1, char16_t(u'a' + count++ % 26)) + u".png";
  link.payload = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
  return store.ImageLinkFromLink(link).Key();
}

// A picture with structure everywhere, so that any displacement shows: colour ramps
// crossed by a grid of dark lines every 8 texels.
inline std::vector<uint32_t> GridPicture(uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t r = 40 + 200 * x / w, g = 40 + 200 * y / h, b = 160;
      if (x % 8 == 0 || y % 8 == 0) r = g = b = 20;
      px[size_t{y} * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return px;
}

// Current device, view and store for the scene's lifetime, with a started background;
// the store goes before the device.
class AreaScene {
 public:
  AreaScene(gw::gfx::Device& device, uint32_t w, uint32_t h) : device_(device), store_(&device), w_(w), h_(h) {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view_);
    SetCurrentResourceStore(&store_);
    bg_.picture.Load(AddPicture(store_, w, h, GridPicture(w, h)));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(w, h);
    bg_.PrepareDeviceState();
  }
  ~AreaScene() {
    objects_.clear();
    masks_.clear();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  AreaScene(const AreaScene&) = delete;
  AreaScene& operator=(const AreaScene&) = delete;

  // The run-time brush of `description`, its mask painted white over the texels
  // [x0, x1) × [y0, y1) of the picture and black elsewhere (no paint: the store's blank
  // surface stays).
  std::shared_ptr<DS_ABObj> Brush(const DS_FX_Constructor& description, float x0 = 0, float y0 = 0, float x1 = 0,
                                  float y1 = 0) {
    std::shared_ptr<DS_ABObj> object = description.CreateRuntimeObject();
    if (x1 > x0 && y1 > y0) {
      std::vector<uint32_t> texels(size_t{w_} * h_, 0xFF000000u);
      for (uint32_t y = 0; y < h_; ++y)
        for (uint32_t x = 0; x < w_; ++x)
          if (x >= x0 && x < x1 && y >= y0 && y < y1) texels[size_t{y} * w_ + x] = 0xFFFFFFFFu;
      gw::gfx::TextureLevelData level{texels.data(), 0};
      gw::Error error;
      auto seed = device_.CreateTexture({w_, h_}, {&level, 1}, false, &error);
      auto surface = std::make_shared<gw::PaintSurface>();
      surface->Create(device_, seed, &error);
      masks_.push_back(surface);
      BrushOf(*object).SetMask(surface.get());
    }
    objects_.push_back(object);
    return object;
  }

  static DS_FX_Constructor& BrushOf(DS_ABObj& object) { return static_cast<DS_BrushObj&>(object).Brush(); }

  // One frame as a slide draws it: readers counted, background, objects last to first.
  void Frame(const std::vector<DS_ABObj*>& objects) {
    std::vector<gw::SceneDrawable*> drawables(objects.begin(), objects.end());
    int readers = 0;
    for (DS_ABObj* o : objects) readers += o->NeedsSceneTexture() ? 1 : 0;
    device_.BeginScene();
    if (readers > 0) bg_.BeginSceneTexture();
    bg_.DrawBackground(false);
    bg_.DrawObjects(drawables, readers);
    bg_.EndFrame(false);
    device_.EndScene();
  }

  // Advances `object` to show time `t` in steps of at most 0.1 s (the speed clock caps a
  // step at 0.2 s).
  static void RunTo(DS_ABObj& object, float from, float t) {
    for (float s = from; s < t;) {
      s = std::fmin(t, s + 0.1f);
      object.UpdateFrame(s);
    }
  }

  DS_2D_Light& Background() { return bg_; }
  DS_DocResManager& Store() { return store_; }
  gw::ScreenView& View() { return view_; }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  DS_2D_Light bg_;
  uint32_t w_, h_;
  std::vector<std::shared_ptr<gw::PaintSurface>> masks_;
  std::vector<std::shared_ptr<DS_ABObj>> objects_;
};

}  // namespace areafxtest
