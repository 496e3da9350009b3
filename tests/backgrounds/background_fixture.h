#pragma once
// What the background needs around it in tests: a picture source that makes textures on
// the test's device, scene objects that draw through the renderer, and the current
// device, view and source set for the test's lifetime.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "backgrounds/picture_source.h"
#include "backgrounds/scene_drawable.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"

namespace gw::test {

// Pictures by key: each a solid texture, or the texels given.
class FakePictureSource final : public PictureSource {
 public:
  explicit FakePictureSource(gfx::Device& device) : device_(device) {}

  void Add(const PictureLinkKey& key, uint32_t w, uint32_t h, std::vector<uint32_t> argb) {
    pixels_[Name(key)] = {w, h, std::move(argb)};
    textures_.erase(Name(key));
  }
  void AddSolid(const PictureLinkKey& key, uint32_t w, uint32_t h, uint32_t argb) {
    Add(key, w, h, std::vector<uint32_t>(size_t{w} * h, argb));
  }

  PictureTexture Picture(const PictureLinkKey& key) override {
    ++lookups;
    auto it = pixels_.find(Name(key));
    if (it == pixels_.end()) return {};
    auto& cached = textures_[Name(key)];
    if (!cached) cached = MakeTexture(device_, it->second.w, it->second.h, it->second.argb);
    return {cached, it->second.w, it->second.h};
  }
  void RestoreDeviceObjects() override { ++restores; }

  static gfx::TexturePtr MakeTexture(gfx::Device& device, uint32_t w, uint32_t h,
                                     const std::vector<uint32_t>& argb) {
    gfx::TextureLevelData level{argb.data(), 0};
    gw::Error error;
    return device.CreateTexture({w, h}, {&level, 1}, false, &error);
  }

  int lookups = 0;
  int restores = 0;

 private:
  struct Pixels {
    uint32_t w, h;
    std::vector<uint32_t> argb;
  };
  static std::string Name(const PictureLinkKey& key) {
    return std::string(key.name.begin(), key.name.end()) + "#" + std::to_string(key.number);
  }
  gfx::Device& device_;
  std::map<std::string, Pixels> pixels_;
  std::map<std::string, gfx::TexturePtr> textures_;
};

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

// Makes device, view and source current for as long as it lives.
class CurrentScope {
 public:
  CurrentScope(gfx::Device* device, ScreenView* view, PictureSource* source) {
    SetCurrentDevice(device);
    SetCurrentScreenView(view);
    SetCurrentPictureSource(source);
  }
  ~CurrentScope() {
    SetCurrentDevice(nullptr);
    SetCurrentScreenView(nullptr);
    SetCurrentPictureSource(nullptr);
  }
};

// The picture and border keys a fresh background uses.
inline const PictureLinkKey kDefaultPicture{u"common_res.dll", 5};
inline const PictureLinkKey kDefaultBorder{u"common_res.dll", 6};

}  // namespace gw::test
