#pragma once
// What the background needs around it in tests: scene objects that draw through the
// renderer, the quads they draw, and the keys of the built-in pictures. The store of test
// pictures and the current scope come from the shared test support.
#include <functional>
#include <string>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "objects/scene_drawable.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "support/test_pictures.h"

namespace gw::test {

inline PictureLinkKey BorderKey(const ResourceKey& key) { return {key.name, key.number}; }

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

// The picture and border keys a fresh background uses.
inline const ResourceKey kDefaultPicture{u"common_res.dll", 5};
inline const PictureLinkKey kDefaultBorder{u"common_res.dll", 6};

}  // namespace gw::test
