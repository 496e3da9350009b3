#pragma once
// The headless GL device of render tests (EGL, llvmpipe without a GPU). Where none can be
// made the test is skipped with the reason; with GW_REQUIRE_RENDER=1 (CI) it fails instead,
// so that no render test skips unseen where rendering is expected to work.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/device.h"

namespace gw::test {

// True when GW_REQUIRE_RENDER=1.
bool RenderRequired();

// Marks the current test failed when RenderRequired(), else skipped, with `why`: for a render
// test whose device, window or display cannot be had. In the test's body or SetUp:
//   if (!host.Open(...)) return RenderUnavailable("no GL window");
void RenderUnavailable(const std::string& why);

// A headless device of width × height, or null once the current test has been marked
// failed or skipped; the caller returns at once:
//   device_ = HeadlessDevice(64, 64);
//   if (!device_) return;
std::unique_ptr<gfx::Device> HeadlessDevice(uint32_t width, uint32_t height);

}  // namespace gw::test
