#pragma once
// What the area-effect kinds need around them in tests: a device, a screen view, a
// resource store holding the picture, the plain background as the slide's renderer, and
// brushes whose mask can be painted by the test. Everything is current while the fixture
// lives; the store goes before the device.
#include <cmath>
#include <memory>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_fx_constructor.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"
#include "platform/gfx/device.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace areatest {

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

// Current device, view and store for the fixture's lifetime, with a started background.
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

}  // namespace areatest
