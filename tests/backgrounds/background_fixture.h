#pragma once
// What the background needs around it in tests: a resource store holding the test's
// pictures, scene objects that draw through the renderer, and the current device, view and
// store set for the test's lifetime.
#include <functional>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/image/encode.h"
#include "backgrounds/scene_drawable.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

namespace gw::test {

// A resource store on the test's device, current while it lives, with pictures added as
// embedded PNG files.
class TestStore {
 public:
  explicit TestStore(gfx::Device& device) : store(&device) { SetCurrentResourceStore(&store); }
  ~TestStore() { SetCurrentResourceStore(nullptr); }
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;

  // A picture of w × h texels (0xAARRGGBB, top row first); answers its key.
  ResourceKey Add(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    image::MipLevel level{w, h, {}};
    for (uint32_t c : argb) {
      const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
      level.pixels.insert(level.pixels.end(), rgba, rgba + 4);
    }
    ResourceLink link;
    link.path = u"C:\\test\\picture" + std::u16string(1, char16_t(u'a' + count_++)) + u".png";
    link.payload = image::EncodePng(level, image::PixelFormat::kRGBA8).bytes;
    return store.ImageLinkFromLink(link).Key();
  }
  ResourceKey AddSolid(uint32_t w, uint32_t h, uint32_t argb) {
    return Add(w, h, std::vector<uint32_t>(size_t{w} * h, argb));
  }

  DS_DocResManager store;

 private:
  int count_ = 0;
};

inline PictureLinkKey BorderKey(const ResourceKey& key) { return {key.name, key.number}; }

// A texture of w × h texels made directly on the device.
inline gfx::TexturePtr MakeTexture(gfx::Device& device, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  gfx::TextureLevelData level{argb.data(), 0};
  gw::Error error;
  return device.CreateTexture({w, h}, {&level, 1}, false, &error);
}

// A scene object whose drawing is a function of the renderer.
class FakeObject final : public SceneDrawable {
 public:
  explicit FakeObject(std::function<void(DS_ABRender&)> draw, bool readsScene = false, unsigned depth = 100)
      : draw_(std::move(draw)), readsScene_(readsScene), depth_(depth) {}
  bool NeedsSceneTexture() const override { return readsScene_; }
  bool IsVisible() const override { return visible; }
  unsigned Depth() const override { return depth_; }
  void Render(DS_ABRender& render) override { draw_(render); }

  bool visible = true;

 private:
  std::function<void(DS_ABRender&)> draw_;
  bool readsScene_;
  unsigned depth_;
};

// A quad over picture units [x0, x1) × [y0, y1) showing texture coordinates
// (u0, v0) … (u1, v1), opaque.
inline TexturedQuad Quad(gfx::TexturePtr texture, float x0, float y0, float x1, float y1, float u0 = 0,
                         float v0 = 0, float u1 = 1, float v1 = 1) {
  TexturedQuad q;
  const uint32_t c = 0xFFFFFFFFu;
  q.vertices[0] = {x0, y1, 0, c, u0, v1};
  q.vertices[1] = {x0, y0, 0, c, u0, v0};
  q.vertices[2] = {x1, y1, 0, c, u1, v1};
  q.vertices[3] = {x1, y0, 0, c, u1, v0};
  q.texture = std::move(texture);
  return q;
}

// The fade overlay over a target of w × h pixels, black with alpha `alpha`.
inline OverlayQuad Overlay(float w, float h, uint8_t alpha) {
  const uint32_t c = uint32_t{alpha} << 24;
  OverlayQuad q;
  q.vertices[0] = {0, h, 0, 1, c};
  q.vertices[1] = {0, 0, 0, 1, c};
  q.vertices[2] = {w, h, 0, 1, c};
  q.vertices[3] = {w, 0, 0, 1, c};
  return q;
}

// Makes device and view current for as long as it lives.
class CurrentScope {
 public:
  CurrentScope(gfx::Device* device, ScreenView* view) {
    SetCurrentDevice(device);
    SetCurrentScreenView(view);
  }
  ~CurrentScope() {
    SetCurrentDevice(nullptr);
    SetCurrentScreenView(nullptr);
  }
};

// The picture and border keys a fresh background uses.
inline const ResourceKey kDefaultPicture{u"common_res.dll", 5};
inline const PictureLinkKey kDefaultBorder{u"common_res.dll", 6};

}  // namespace gw::test
