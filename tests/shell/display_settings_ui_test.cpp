// The display-settings dialog drawn for real under X, compared with a reference picture.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/imgui/dialog_host.h"
#include "support/reference_image.h"
#include "support/render_device.h"
#include "support/window_capture.h"
#include "shell/display_settings_ui.h"

namespace gw::shell {
namespace {

// Returns through test::RenderUnavailable instead of failing when no X display is set or no GL
// window opens. The saved 1280x1024 makes that entry the selected one in the drawn list.
TEST(DisplaySettingsUi, LooksLikeTheReference) {
  if (!std::getenv("DISPLAY")) return test::RenderUnavailable("needs an X server (scripts/test.sh starts Xvfb)");
  std::vector<MonitorRecord> monitors(1);
  monitors[0].adapterIndex = 0;
  monitors[0].adapterName = "llvmpipe (Mesa)";
  std::vector<AdapterRecord> adapters(1);
  AdapterRecord& a = adapters[0];
  a.monitorIndex = 0;
  a.hasSoftware = a.softwareUsable = true;
  DeviceKindRecord kind;
  kind.type = DeviceType::SW;
  kind.modes = {{640, 480, Format::X8R8G8B8, 0, Format::D16}, {1280, 1024, Format::X8R8G8B8, 0, Format::D16}};
  a.deviceKinds = {kind};
  a.savedWidth = 1280, a.savedHeight = 1024, a.savedFormat = Format::X8R8G8B8;
  bool reverse = false;
  DisplaySettingsDialog dialog(monitors, adapters, reverse);

  gw::ui::DialogHost host;
  if (!host.Open("Display Settings", kDisplaySettingsWidth, kDisplaySettingsHeight)) return test::RenderUnavailable("no GL window");
  bool open = true;
  // Several frames are drawn before capture, and the dialog must still report itself open
  // afterwards.
  for (int i = 0; i < 6; ++i) host.Frame([&] { open = DrawDisplaySettings(dialog, nullptr); });
  EXPECT_TRUE(open);
  gfx::Pixels pixels;
  ASSERT_TRUE(test::CaptureWindow(host.window(), &pixels));
  ASSERT_EQ(pixels.width, static_cast<uint32_t>(kDisplaySettingsWidth));
  // The dialog's light face, with dark text on it.
  size_t dark = 0;
  // A pixel counts as dark when its red byte is below 96. There must be more than 500 of them and
  // fewer than a quarter of all pixels, where size / 4 gives the pixel count and the second / 4
  // the quarter.
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) dark += pixels.rgba[i] < 96;
  EXPECT_GT(dark, 500u);
  EXPECT_LT(dark, pixels.rgba.size() / 4 / 4);
  EXPECT_TRUE(test::MatchesReference(pixels, "display_settings", {48, 0.01}));
}

}  // namespace
}  // namespace gw::shell
