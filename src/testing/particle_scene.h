#pragma once
// What particle tests, fuzz targets and benchmarks need around a generator:
//   - SoftDot and AddPicture: a particle image, and pictures added to a store;
//   - ParticleScope: a recording device, a screen view and a resource store made current;
//   - ParticleScene: a given device (recording or headless GL) with a picture on the plain
//     background, drawing frames as a slide does.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "doc/resource_link.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "testing/slide_frame.h"

namespace ptest {

// A PNG of w x h texels given as 0xAARRGGBB, top row first.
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
  }
  ParticleScope(const ParticleScope&) = delete;
  ParticleScope& operator=(const ParticleScope&) = delete;

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;

 private:
  gw::test::CurrentScope current_{&device, &view, &store};
};

// A device with a picture on the plain background, current with its view and store; the
// store goes before the device.
class ParticleScene {
 public:
  ParticleScene(gw::gfx::Device& device, uint32_t w, uint32_t h, const std::vector<uint32_t>& picture)
      : device_(device), store_(&device), current_(&device, &view_, &store_) {
    bg_.picture.Load(AddPicture(store_, w, h, picture));
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(device.BackBufferWidth(), device.BackBufferHeight());
    bg_.PrepareDeviceState();
  }
  ParticleScene(const ParticleScene&) = delete;
  ParticleScene& operator=(const ParticleScene&) = delete;

  // One frame as a slide draws it: readers counted, background, objects last to first.
  void Frame(const std::vector<DS_ABObj*>& objects) { gw::test::DrawSlideFrame(device_, bg_, objects); }

  DS_2D_Light& Background() { return bg_; }
  DS_DocResManager& Store() { return store_; }
  gw::ScreenView& View() { return view_; }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  gw::test::CurrentScope current_;
  DS_2D_Light bg_;
};

}  // namespace ptest
