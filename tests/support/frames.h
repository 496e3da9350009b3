#pragma once
// Rendered frames written out to be looked at, and pixel checks with a tolerance.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gfx/device.h"

namespace gw::test {

// <build>/<folder> (CTest sets GW_BINARY_DIR), else <temp>/glimwright/<folder>, never the
// source tree; created when missing.
std::filesystem::path OutputFolder(const std::string& folder);

// Writes `frame` as OutputFolder(folder)/<name>.png.
void KeepFrame(const gfx::Pixels& frame, const std::string& folder, const std::string& name);

// The back buffer (or `target`) as RGBA8, kept as above.
gfx::Pixels ReadFrame(gfx::Device& device, const std::string& folder, const std::string& name,
                      const gfx::TexturePtr& target = nullptr);

// The pixel at (x, y) within `tolerance` of 0xAARRGGBB `argb` in red, green and blue.
::testing::AssertionResult PixelIs(const gfx::Pixels& frame, uint32_t x, uint32_t y, uint32_t argb,
                                   int tolerance = 4);

}  // namespace gw::test
