/*
 * Test helpers that save rendered frames as PNG files and compare single pixels within a
 * tolerance. OutputFolder picks GW_BINARY_DIR or a glimwright folder under the temp directory and
 * creates it; KeepFrame writes there, and ReadFrame reads the back buffer or a given target and
 * keeps it before returning it. Failures are gtest expectations, so a failed read or write marks
 * the test failed without stopping it.
 */
#include "support/frames.h"

#include <cstdlib>

#include "platform/gfx/png_capture.h"

namespace gw::test {

std::filesystem::path OutputFolder(const std::string& folder) {
  const char* build = std::getenv("GW_BINARY_DIR");
  const std::filesystem::path path =
      (build ? std::filesystem::path(build) : std::filesystem::temp_directory_path() / "glimwright") / folder;
  std::error_code ec;
  // The error_code overload keeps a failure to create the folder from throwing; the PNG write in
  // KeepFrame then reports it.
  std::filesystem::create_directories(path, ec);
  return path;
}

void KeepFrame(const gfx::Pixels& frame, const std::string& folder, const std::string& name) {
  gw::Error error;
  const std::string path = (OutputFolder(folder) / (name + ".png")).string();
  EXPECT_TRUE(gfx::WritePng(path, frame, &error)) << path << ": " << error.message;
}

gfx::Pixels ReadFrame(gfx::Device& device, const std::string& folder, const std::string& name,
                      const gfx::TexturePtr& target) {
  gfx::Pixels frame;
  // A failed read only fails the expectation; the frame is still kept and returned.
  EXPECT_TRUE(device.ReadPixels(target, &frame)) << name;
  KeepFrame(frame, folder, name);
  return frame;
}

::testing::AssertionResult PixelIs(const gfx::Pixels& frame, uint32_t x, uint32_t y, uint32_t argb, int tolerance) {
  // Checked first so At is never asked for a pixel outside the frame.
  if (x >= frame.width || y >= frame.height)
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the " << frame.width
                                         << " × " << frame.height << " frame";
  // argb is 0xAARRGGBB, so 0xFF102030 gives want {0x10, 0x20, 0x30}; alpha is never compared.
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  const uint8_t* px = frame.At(x, y);
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(px[0]) << ", "
                                           << int(px[1]) << ", " << int(px[2]) << "), expected (" << want[0]
                                           << ", " << want[1] << ", " << want[2] << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

}  // namespace gw::test
