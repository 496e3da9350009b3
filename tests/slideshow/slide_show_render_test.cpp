// A two-slide show drawn on the headless GL device: each slide through its own background,
// and the fade through black between them, checked on pixels. Frames are written to
// <build>/slideshow_render/<name>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backgrounds/background_fixture.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/png_capture.h"
#include "slideshow/ds_slide_container.h"
#include "slideshow/ds_slide_show_light.h"
#include "slideshow/placement.h"

namespace gw::test {
namespace {

std::filesystem::path OutputFolder() {
  const char* dir = std::getenv("GW_BINARY_DIR");
  const auto folder = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / "slideshow_render";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

::testing::AssertionResult Is(const gfx::Pixels& p, uint32_t x, uint32_t y, uint32_t argb, int tol = 4) {
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  const uint8_t* px = p.At(x, y);
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - want[i]) > tol)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(px[0]) << ", "
                                           << int(px[1]) << ", " << int(px[2]) << "), expected (" << want[0]
                                           << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

TEST(SlideShowRenderTest, SlidesFadeThroughBlack) {
  constexpr uint32_t kSize = 64;
  gw::Error error;
  std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessDevice(kSize, kSize, &error);
  if (!device) {
    const char* require = std::getenv("GW_REQUIRE_RENDER");
    if (require && std::string(require) == "1") FAIL() << "no headless GL device: " << error.message;
    GTEST_SKIP() << "no headless GL device: " << error.message;
  }
  ScreenView view;
  CurrentScope scope(device.get(), &view);
  {
    TestStore pictures(*device);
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
      gfx::Pixels p;
      ASSERT_TRUE(device->ReadPixels(nullptr, &p));
      gfx::WritePng((OutputFolder() / (std::string(s.name) + ".png")).string(), p, nullptr);
      EXPECT_TRUE(Is(p, 5, 5, s.expected)) << s.name;
      EXPECT_TRUE(Is(p, 58, 40, s.expected)) << s.name;
    }
    EXPECT_EQ(show.CurrentSlideIndex(), 1u);
  }
}

}  // namespace
}  // namespace gw::test
