// A show made by `new` from a folder of pictures, compiled and drawn by `render`, all run
// as processes: the frame shows the picture. Frames are kept in <build>/tool_render.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/png_capture.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"
#include "tools/tool_runner.h"

namespace {

using tooltest::Result;
using tooltest::RunTool;
using tooltest::ScratchDir;

TEST(AuthoringRender, NewCompileRenderShowsThePicture) {
  if (!gw::test::HeadlessDevice(4, 4)) return;  // skipped (failed where render tests are required)
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("pics"));
  // Left half red, right half blue, 160 x 90: the frame's left and right quarters show
  // them whatever the camera's gentle zoom and pan.
  const auto picture = gw::test::PngOf(160, 90, [](uint32_t x, uint32_t) { return x < 80 ? 0xFFFF0000u : 0xFF0000FFu; });
  tooltest::WriteFile(dir.Path("pics/halves.png"), picture);
  tooltest::WriteText(dir.Path("pics/readme.txt"), "skipped");

  const Result made = RunTool({"new", dir.Path("pics"), "-o", dir.Path("show.json")});
  ASSERT_EQ(made.status, 0) << made.err;
  const Result compiled = RunTool({"compile", dir.Path("show.json"), "-o", dir.Path("show.show")});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  const Result rendered = RunTool({"render", dir.Path("show.show"), "--out", dir.Path("frames"), "--at", "2",
                                   "--size", "160x90", "--fps", "10"});
  ASSERT_EQ(rendered.status, 0) << rendered.err;

  gw::gfx::Pixels p;
  gw::Error error;
  ASSERT_TRUE(gw::gfx::ReadPng(dir.Path("frames/frame_0000.png"), &p, &error)) << error.message;
  gw::test::KeepFrame(p, "tool_render", "authoring_new_halves");
  for (uint32_t y : {20u, 45u, 70u}) {
    const uint8_t* left = p.At(30, y);
    const uint8_t* right = p.At(130, y);
    EXPECT_GT(left[0], 230) << y;
    EXPECT_LT(left[2], 25) << y;
    EXPECT_GT(right[2], 230) << y;
    EXPECT_LT(right[0], 25) << y;
  }
}

}  // namespace
