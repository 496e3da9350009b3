// The SDL window device, run on SDL's offscreen video driver so it needs no display. Skipped
// (with the reason) where SDL cannot make a GL 3.3 context that way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/gfx/gl/gl_devices.h"

namespace gw::gfx {
namespace {

class WindowDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    gw::Error error;
    WindowRequest request;
    request.width = 96;
    request.height = 64;
    request.hidden = true;
    window_ = CreateGlWindow(request, &error);
    if (window_) device_ = CreateWindowDevice(window_, true, &error);
    if (!device_) GTEST_SKIP() << "no SDL GL window here: " << error.message;
  }
  void TearDown() override {
    device_.reset();
    // The window and SDL's video stay until the process ends, as in the saver: destroying
    // the last GL window unloads the GL driver, whose own leftovers would then be
    // unattributable to the leak checker of the sanitizer build.
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
};

TEST_F(WindowDeviceTest, BackBufferFollowsTheWindowAndPresents) {
  EXPECT_EQ(device_->BackBufferWidth(), 96u);
  EXPECT_EQ(device_->BackBufferHeight(), 64u);
  ASSERT_TRUE(device_->BeginScene());
  device_->Clear(kClearTarget, 0xFF336699);
  device_->EndScene();
  EXPECT_EQ(device_->Present(), DeviceStatus::Ok);
  Pixels p;
  ASSERT_TRUE(device_->ReadPixels(nullptr, &p));
  EXPECT_EQ(p.At(5, 5)[0], 0x33);
  EXPECT_EQ(p.At(5, 5)[2], 0x99);

  // A new window size is taken up by the reset that follows a loss.
  SDL_SetWindowSize(window_, 48, 40);
  device_->SimulateDeviceLoss(0);
  EXPECT_EQ(device_->Status(), DeviceStatus::NeedsReset);
  EXPECT_EQ(device_->Reset(), DeviceStatus::Ok);
  EXPECT_EQ(device_->BackBufferWidth(), 48u);
  EXPECT_EQ(device_->BackBufferHeight(), 40u);
}

TEST(WindowRequestTest, ForeignWindowNeedsAnId) {
  WindowRequest request;
  request.mode = WindowRequest::Mode::Foreign;
  gw::Error error;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EQ(CreateGlWindow(request, &error), nullptr);
  EXPECT_FALSE(error.message.empty());
  EXPECT_EQ(CreateWindowDevice(nullptr, true, &error), nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace gw::gfx
