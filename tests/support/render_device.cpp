/*
 * Decides whether a render test that cannot get a GL device fails or is skipped, depending on
 * GW_REQUIRE_RENDER. It also makes the headless device through CreateHeadlessDevice and calls
 * RenderUnavailable when none comes back.
 */
#include "support/render_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/gl/gl_devices.h"

namespace gw::test {

void RenderUnavailable(const std::string& why) {
  // FAIL returns from this function only, so a required render test never reaches the skip below,
  // and the caller must still return on its own.
  if (RenderRequired()) FAIL() << why << " (GW_REQUIRE_RENDER=1)";
  GTEST_SKIP() << why << "; render test skipped";
}

bool RenderRequired() {
  const char* require = std::getenv("GW_REQUIRE_RENDER");
  return require != nullptr && std::string(require) == "1";
}

std::unique_ptr<gfx::Device> HeadlessDevice(uint32_t width, uint32_t height) {
  gw::Error error;
  std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessDevice(width, height, &error);
  if (!device) RenderUnavailable("no headless GL device: " + error.message);
  return device;
}

}  // namespace gw::test
