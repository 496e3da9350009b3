#pragma once
// What particle tests need around a generator:
//   - Bytes: hand-written stream blocks (the common object block, the generator and
//     texture generator blocks);
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
//   - ParticleScope: a recording device, a screen view and a resource store made current;
//   - ParticleScene: a given device (recording or headless GL) with a picture on the plain
//     background, drawing frames as a slide does.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/archive.h"
#include "doc/resource_buffer.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace ptest {

class Bytes {
 public:
  Bytes& Str(std::u16string s) { ar_.String(nullptr, s); return *this; }
  Bytes& U32(uint32_t v) { ar_.UInt32(nullptr, v); return *this; }
  Bytes& I32(int32_t v) { ar_.Int32(nullptr, v); return *this; }
  Bytes& F(float v) { ar_.Float(nullptr, v); return *this; }
  Bytes& I64(int64_t v) { ar_.Int64(nullptr, v); return *this; }
  Bytes& Vec(float x, float y, float z) { return F(x).F(y).F(z); }
  Bytes& Link(std::u16string name, int64_t number) { return Str(std::move(name)).I64(number); }
  // The common object block, version 3, with the default timeline.
  Bytes& ObjectBlock(std::u16string name = u"Particles") {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(std::move(name)).U32(100)
        .Str(u"DS_TimeLineControl").U32(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100)
        .U32(50).U32(50).U32(0);
  }
  struct Generator {
    uint32_t version = 3;
    std::vector<float> emitters;  // x, y, z per emitter
    uint32_t lifetime = 4, rate = 10, size = 8, speed = 20;
    int32_t emitting = 1;
  };
  Bytes& GeneratorBlock(const Generator& g) {
    Str(u"DS_ParticleGenerator").U32(g.version);
    if (g.version >= 2) {
      U32(static_cast<uint32_t>(g.emitters.size() / 3));
      for (float v : g.emitters) F(v);
    }
    if (g.version >= 3) U32(g.lifetime).U32(g.rate).U32(g.size).U32(g.speed).I32(g.emitting);
    return ObjectBlock();
  }
  struct Tex {
    uint32_t version = 3;
    std::vector<std::pair<std::u16string, int64_t>> textures = {{u"C:\\dot.png", 7}};
    std::u16string effectModule = u"common_res.dll";
    int64_t effectNumber = 114;
    uint32_t color = 0x00FF8040, transparency = 50, color2 = 0x00102030, transparency2 = 0;
    int32_t blendMode = 3, flipVertical = 1, flipHorizontal = 0, textureMode = 0;
    Generator generator;
  };
  Bytes& TexBlock(const Tex& t) {
    Str(u"DS_TexParticleGenerator").U32(t.version).U32(static_cast<uint32_t>(t.textures.size()));
    for (const auto& [name, number] : t.textures) Link(name, number);
    Link(t.effectModule, t.effectNumber).U32(t.color).U32(t.transparency).U32(t.color2).U32(t.transparency2);
    I32(t.blendMode);
    if (t.version >= 2) I32(t.flipVertical).I32(t.flipHorizontal);
    if (t.version >= 3) I32(t.textureMode);
    return GeneratorBlock(t.generator);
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

// A PNG of w × h texels given as 0xAARRGGBB, top row first.
inline std::vector<uint8_t> Png(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  gw::image::MipLevel level{w, h, {}};
  for (uint32_t c : argb) {
    const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
    level.pixels.insert(level.pixels.end(), rgba, rgba + 4);
  }
  return gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

// Adds the picture to the store as an embedded file; answers its key.
inline ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  static int count = 0;
  ResourceLink link;
  link.path = u"C:\\particles\\picture" + std::u16string(1, char16_t(u'a' + count++ % 26)) + u".png";
  link.payload = Png(w, h, argb);
  return store.ImageLinkFromLink(link).Key();
}

// A round, soft white dot of `side` texels: opaque in the middle, transparent at the rim.
inline std::vector<uint32_t> SoftDot(uint32_t side) {
  std::vector<uint32_t> px(size_t{side} * side);
  const float c = (side - 1) / 2.0f;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
      const float a = d >= 1 ? 0.0f : (d < 0.5f ? 1.0f : (1 - d) * 2);
      px[size_t{y} * side + x] = static_cast<uint32_t>(a * 255 + 0.5f) << 24 | 0x00FFFFFFu;
    }
  return px;
}

// A recording device, a screen view of a w × h picture and a store, current for the scope.
class ParticleScope {
 public:
  explicit ParticleScope(uint32_t w = 640, uint32_t h = 480) : device(w, h), store(&device) {
    view.SetupView(w, h, float(w), float(h), float(w), float(h), 0, false);
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
  }
  ~ParticleScope() {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  ParticleScope(const ParticleScope&) = delete;
  ParticleScope& operator=(const ParticleScope&) = delete;

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;
};

// A device with a picture on the plain background, current with its view and store; the
// store goes before the device.
class ParticleScene {
 public:
  ParticleScene(gw::gfx::Device& device, uint32_t w, uint32_t h, const std::vector<uint32_t>& picture)
      : device_(device), store_(&device) {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view_);
    SetCurrentResourceStore(&store_);
    bg_.picture.Load(AddPicture(store_, w, h, picture));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(device.BackBufferWidth(), device.BackBufferHeight());
    bg_.PrepareDeviceState();
  }
  ~ParticleScene() {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  ParticleScene(const ParticleScene&) = delete;
  ParticleScene& operator=(const ParticleScene&) = delete;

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

  DS_2D_Light& Background() { return bg_; }
  DS_DocResManager& Store() { return store_; }
  gw::ScreenView& View() { return view_; }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  DS_2D_Light bg_;
};

}  // namespace ptest
