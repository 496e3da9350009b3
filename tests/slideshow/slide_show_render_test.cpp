// A two-slide show drawn on the headless GL device: each slide through its own background,
// and the fade through black between them, checked on pixels. Frames are written to
// <build>/slideshow_render/<name>.png.
#include <gtest/gtest.h>

#include <memory>

#include "backgrounds/ds_2d_light.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "slideshow/placement.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"

namespace gw::test {
namespace {

TEST(SlideShowRenderTest, SlidesFadeThroughBlack) {
  constexpr uint32_t kSize = 64;
  std::unique_ptr<gfx::Device> device = HeadlessDevice(kSize, kSize);
  if (!device) return;
  ScreenView view;
  {
    TestStore pictures(*device);
    CurrentScope scope(device.get(), &view, &pictures.store);
    DS_SlideShow_Light show;
    for (uint32_t colour : {0xFFFFFFFFu, 0xFFFF0000u}) {
      auto slide = std::make_shared<DS_SlideContainer>();
      slide->fadeIn.Set(1.0f);
      slide->displayTime.Set(1.0f);
      slide->fadeOut.Set(1.0f);
      slide->background = std::make_shared<DS_2D_Light>();
      slide->background->picture.Load(pictures.AddSolid(16, 16, colour));
      show.slides.push_back(slide);
    }
    show.CreateObjects();
    show.SetPicturePosition(gw::kPlaceStretch);

    struct Step {
      const char* name;
      float t;
      uint32_t expected;
    };
    const Step steps[] = {
        {"first_visible", 0.0f, 0xFFFFFFFFu},   // the first slide starts without a fade-in
        {"fading_out", 1.5f, 0xFF808080u},      // half way through the fade-out
        {"second_starts_black", 2.5f, 0xFF000000u},  // the switch frame: its start time
        {"second_fading_in", 3.0f, 0xFF800000u},
        {"second_visible", 4.0f, 0xFFFF0000u},
        {"second_black", 5.5f, 0xFF000000u},  // exactly at its end: black, still slide two
    };
    for (const Step& s : steps) {
      show.Update(s.t);
      device->BeginScene();
      show.Render(false);
      device->EndScene();
      const gfx::Pixels p = ReadFrame(*device, "slideshow_render", s.name);
      EXPECT_TRUE(PixelIs(p, 5, 5, s.expected)) << s.name;
      EXPECT_TRUE(PixelIs(p, 58, 40, s.expected)) << s.name;
    }
    EXPECT_EQ(show.CurrentSlideIndex(), 1u);
  }
}

}  // namespace
}  // namespace gw::test
