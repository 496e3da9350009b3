#pragma once
// A slide's worth of drawing for sprite tests: a given device (recording or headless GL),
// a screen view and a resource store made current, a picture of W x H in one colour with a
// faint grid drawn by the plain background as the slide's renderer, and frames drawn as a
// slide draws them.
#include <cmath>
#include <memory>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "doc/store/ds_doc_res_manager.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/device.h"
#include "slideshow/screen_view.h"
#include "support/test_pictures.h"
#include "testing/current_scope.h"
#include "testing/slide_frame.h"

namespace spritetest {

class SpriteScene {
 public:
  SpriteScene(gw::gfx::Device& device, uint32_t w, uint32_t h) : device_(device), store_(&device) {
    ResourceLink link;
    link.path = u"C:\\sprites\\sky.png";
    link.payload = gw::test::PngOf(w, h, [](uint32_t x, uint32_t y) {
      return x % 32 == 0 || y % 32 == 0 ? 0xFF96AAC8u : 0xFF8CA0C8u;
    });
    bg_.picture.Load(store_.ImageLinkFromLink(link).Key());
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(w, h);
    bg_.PrepareDeviceState();
  }
  SpriteScene(const SpriteScene&) = delete;
  SpriteScene& operator=(const SpriteScene&) = delete;

  // One frame: background, then the objects from the last to the first.
  void Frame(const std::vector<DS_ABObj*>& objects) { gw::test::DrawSlideFrame(device_, bg_, objects); }

  // Advances `object` from show time `from` to `t` in steps of 1/30 s.
  static void RunTo(DS_ABObj& object, float from, float t) {
    for (float s = from; s < t;) {
      s = std::fmin(t, s + 1.0f / 30);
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
  gw::test::CurrentScope current_{&device_, &view_, &store_};
  DS_2D_Light bg_;
};

}  // namespace spritetest
