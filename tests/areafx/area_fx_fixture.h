#pragma once
// What area-effect tests need around a kind:
//   - Bytes: hand-written stream blocks (the FX block, the brush-shape blocks, the common
//     object block);
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
//   - FakeRender and AreaFxScope (shared with the fuzz target, in src/testing): a renderer
//     that records every effect draw, and a recording device, screen view and store made
//     current;
//   - AreaScene: a given device (recording or headless GL), screen view and resource store
//     holding a grid picture, the plain background as the slide's renderer, and brushes
//     whose mask the test paints; it draws frames as a slide does.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_fx_constructor.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/guid.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"
#include "support/stream_bytes.h"
#include "support/test_pictures.h"
#include "testing/area_fx_scope.h"
#include "testing/current_scope.h"
#include "testing/slide_frame.h"
#include "testing/fake_render.h"

namespace areafxtest {

// Hand-written stream bytes with the blocks every area effect carries.
class Bytes : public gw::test::StreamBytesOf<Bytes> {
 public:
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
};

// Reads `bytes` (class name, version, the kind's blocks) into a default `Kind`; `left`
// receives the unread byte count. Throws gw::HResultException on bad input.
template <class Kind>
std::unique_ptr<Kind> ReadKind(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  auto kind = std::make_unique<Kind>();
  const size_t unread = gw::test::ReadAs(*kind, bytes);
  if (left != nullptr) *left = unread;
  return kind;
}

inline std::vector<uint8_t> WriteKind(DS_IOF_Item& item) { return gw::test::WriteTagged(item); }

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
  AreaScene(gw::gfx::Device& device, uint32_t w, uint32_t h) : device_(device), pictures_(device), w_(w), h_(h) {
    bg_.picture.Load(pictures_.Add(w, h, GridPicture(w, h)));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(w, h);
    bg_.PrepareDeviceState();
  }
  ~AreaScene() {
    objects_.clear();
    masks_.clear();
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
      auto seed = gw::test::MakeTexture(device_, w_, h_, texels);
      gw::Error error;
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
  void Frame(const std::vector<DS_ABObj*>& objects) { gw::test::DrawSlideFrame(device_, bg_, objects); }

  // Advances `object` to show time `t` in steps of at most 0.1 s (the speed clock caps a
  // step at 0.2 s).
  static void RunTo(DS_ABObj& object, float from, float t) {
    for (float s = from; s < t;) {
      s = std::fmin(t, s + 0.1f);
      object.UpdateFrame(s);
    }
  }

  DS_2D_Light& Background() { return bg_; }
  gw::test::TestStore& Pictures() { return pictures_; }
  DS_DocResManager& Store() { return pictures_.store; }
  gw::ScreenView& View() { return view_; }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  gw::test::TestStore pictures_;
  gw::test::CurrentScope current_{&device_, &view_, &pictures_.store};
  DS_2D_Light bg_;
  uint32_t w_, h_;
  std::vector<std::shared_ptr<gw::PaintSurface>> masks_;
  std::vector<std::shared_ptr<DS_ABObj>> objects_;
};

}  // namespace areafxtest
