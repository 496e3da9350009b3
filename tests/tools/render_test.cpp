// Shows compiled by the tool and drawn headless, checked on pixels: the picture placed by
// each placement mode with its border bars, the fade through black across a slide switch,
// the wandering camera, and `render` run as a process. Frames are written to
// <build>/tool_render/<name>.png for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "platform/gfx/png_capture.h"
#include "render_show.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"
#include "tools/show_builder.h"

namespace {

using tooltest::Bytes;
using tooltest::json;
using tooltest::ScratchDir;

constexpr uint32_t kBlue = 0xFF0000FFu;  // the border bars' picture in these shows

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Keep(const gw::gfx::Pixels& p, const std::string& name) { gw::test::KeepFrame(p, "tool_render", name); }

// A headless device, or the test ends marked skipped (failed where render tests are required).
#define REQUIRE_DEVICE(device, w, h)                  \
  auto device = gw::test::HeadlessDevice(w, h);       \
  if (!device) return

struct Rgb {
  int r, g, b;
};
Rgb At(const gw::gfx::Pixels& p, uint32_t x, uint32_t y) {
  const uint8_t* px = p.At(x, y);
  return {px[0], px[1], px[2]};
}
::testing::AssertionResult Near(Rgb got, Rgb want, int tol) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << "), expected (" << want.r
                                       << ", " << want.g << ", " << want.b << ") within " << tol;
}

// A picture whose red grows from 0 at the left column to 255 at the right one and whose
// green does the same from top to bottom: a pixel's colour says which picture point it shows.
Bytes RampPng(uint32_t w, uint32_t h) {
  return gw::test::PngOf(w, h, [w, h](uint32_t x, uint32_t y) {
    const uint32_t r = (x * 255 + (w - 1) / 2) / (w - 1), g = (y * 255 + (h - 1) / 2) / (h - 1);
    return 0xFF000000u | r << 16 | g << 8;
  });
}
// The ramp's value at picture coordinate `pos` (texels, pixel centres at .5) on a side of n
// texels, as linear filtering gives it.
int RampAt(double pos, uint32_t n) {
  return static_cast<int>(std::lround(std::clamp((pos - 0.5) * 255.0 / (n - 1), 0.0, 255.0)));
}

// A one-slide show of `picture` (w × h) with blue border bars, camera in `cameraMode`
// magnifying by zoom ÷ 100 while it wanders.
Bytes OnePictureShow(const ScratchDir& dir, const Bytes& picture, int cameraMode = 0, unsigned zoom = 120) {
  const json files = {tooltest::EmbeddedPicture("C:\\show\\picture.png", 1, picture),
                      tooltest::EmbeddedPicture("C:\\show\\border.png", 2, tooltest::SolidPng(8, 8, kBlue))};
  json slide = tooltest::Slide(tooltest::Key("C:\\show\\picture.png", 1), tooltest::Key("C:\\show\\border.png", 2),
                                     1, 10, 1, cameraMode);
  slide["background"]["camera"]["zoom"] = zoom;
  return tooltest::CompileShow(tooltest::Show(json::array({slide}), files), dir, "one.show");
}

// Two slides of solid colours, fade-in 1 s, display 1 s, fade-out 1 s each.
Bytes TwoSlideShow(const ScratchDir& dir) {
  const json files = {tooltest::EmbeddedPicture("C:\\show\\white.png", 1, tooltest::SolidPng(16, 16, 0xFFFFFFFFu)),
                      tooltest::EmbeddedPicture("C:\\show\\green.png", 2, tooltest::SolidPng(16, 16, 0xFF00FF00u)),
                      tooltest::EmbeddedPicture("C:\\show\\border.png", 3, tooltest::SolidPng(8, 8, kBlue))};
  const json border = tooltest::Key("C:\\show\\border.png", 3);
  const json slides = {tooltest::Slide(tooltest::Key("C:\\show\\white.png", 1), border, 1, 1, 1),
                       tooltest::Slide(tooltest::Key("C:\\show\\green.png", 2), border, 1, 1, 1)};
  return tooltest::CompileShow(tooltest::Show(slides, files), dir, "two.show");
}

// Renders `times` of `show` through the render unit; the frames in request order.
std::vector<gw::gfx::Pixels> RenderFrames(const Bytes& show, const std::vector<double>& times,
                                          const gw::tool::RenderSettings& settings, std::string* error) {
  std::vector<gw::gfx::Pixels> frames(times.size());
  const gw::tool::FrameSink keep = [&](std::span<const size_t> requests, const gw::gfx::Pixels& p, std::string*) {
    for (size_t i : requests) frames[i] = p;
    return true;
  };
  if (!gw::tool::RenderShowFrames(show, times, settings, keep, error)) frames.clear();
  return frames;
}

TEST(ToolRender, PlacementModesPlaceThePictureAndItsBorders) {
  REQUIRE_DEVICE(probe, 4, 4);
  probe.reset();
  ScratchDir dir;
  // A 4:3 picture on a 16:9 frame.
  constexpr uint32_t kW = 1024, kH = 768, kFrameW = 320, kFrameH = 180;
  const Bytes show = OnePictureShow(dir, RampPng(kW, kH));
  ASSERT_FALSE(show.empty());

  struct Case {
    const char* name;
    int mode;
    double left, top, width, height;  // where the picture lands, frame pixels
  } cases[] = {
      {"stretch", gw::kPlaceStretch, 0, 0, 320, 180},
      {"fit", gw::kPlaceFit, 40, 0, 240, 180},    // bars left and right
      {"fill", gw::kPlaceFill, 0, -30, 320, 240},  // overflowing above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gw::tool::RenderSettings settings;
    settings.width = kFrameW;
    settings.height = kFrameH;
    settings.placement = c.mode;
    std::string error;
    const auto frames = RenderFrames(show, {0.0}, settings, &error);
    ASSERT_EQ(frames.size(), 1u) << error;
    const gw::gfx::Pixels& p = frames[0];
    Keep(p, std::string("placement_") + c.name);
    ASSERT_EQ(p.width, kFrameW);
    ASSERT_EQ(p.height, kFrameH);
    for (uint32_t y = 2; y < kFrameH; y += 22) {
      for (uint32_t x = 1; x < kFrameW; x += 9) {
        const double px = (x + 0.5 - c.left) / c.width * kW, py = (y + 0.5 - c.top) / c.height * kH;
        const bool onPicture = x >= c.left + 1 && x + 1 < c.left + c.width;
        const bool onBar = x + 1 < c.left || x > c.left + c.width + 1;
        if (onPicture) {
          EXPECT_TRUE(Near(At(p, x, y), {RampAt(px, kW), RampAt(py, kH), 0}, 3)) << "at " << x << ", " << y;
        } else if (onBar) {
          EXPECT_TRUE(Near(At(p, x, y), {0, 0, 255}, 2)) << "bar at " << x << ", " << y;
        }
      }
    }
  }
}

// The overlay darkens colour c with alpha trunc(a × 255).
Rgb Faded(Rgb c, float a) {
  const int alpha = static_cast<int>(std::clamp(a, 0.0f, 1.0f) * 255.0f);
  auto f = [alpha](int v) { return static_cast<int>(std::lround(v * (255 - alpha) / 255.0)); };
  return {f(c.r), f(c.g), f(c.b)};
}

TEST(ToolRender, TwoSlidesFadeThroughBlackAcrossTheSwitch) {
  REQUIRE_DEVICE(device, 96, 54);
  ScratchDir dir;
  const Bytes bytes = TwoSlideShow(dir);
  ASSERT_FALSE(bytes.empty());
  gw::Error error;
  auto renderer = gw::tool::ShowRenderer::Load(bytes, *device, gw::kPlaceFill, 1, &error);
  ASSERT_TRUE(renderer) << error.message;
  DS_SlideShow_Light& show = renderer->Show();

  const Rgb white{255, 255, 255}, green{0, 255, 0};
  // F = D = O = 1 s. The first slide begins fully visible, as if its fade-in were over:
  // its elapsed time is t + F, so it fades out over t = 1 ... 2 and is fully black at
  // exactly t = 2 (elapsed F + D + O). The next step (61) switches; slide 2 fades in from
  // black, and after it slide 1 comes back and fades in.
  enum Phase { kShown, kBlack, kFadingIn, kFadingOut };
  struct Check {
    uint64_t step;
    size_t slide;
    Rgb colour;
    Phase phase;
  };
  const Check checks[] = {
      {0, 0, white, kShown},        // no fade-in for the first slide
      {15, 0, white, kShown},       // display
      {45, 0, white, kFadingOut},   // half faded out
      {60, 0, white, kBlack},       // exactly F + D + O: still slide 1, all black
      {61, 1, green, kBlack},       // the switch: slide 2 starts black
      {75, 1, green, kFadingIn},
      {105, 1, green, kShown},
      {135, 1, green, kFadingOut},
      {165, 0, white, kFadingIn},   // slide 1 again, fading in this time
  };
  size_t next = 0;
  for (uint64_t step = 0; next < std::size(checks); ++step) {
    const float t = gw::tool::TimeOfStep(step, 30);
    renderer->Frame(t);
    if (step == 61) {
      EXPECT_EQ(show.SlideStartTime(), t) << "slide 2 starts at the switch";
    }
    if (step != checks[next].step) continue;
    const Check& c = checks[next++];
    SCOPED_TRACE("step " + std::to_string(step));
    const float e = t - show.SlideStartTime();  // elapsed on the current slide
    float alpha = 0.0f;
    if (c.phase == kBlack) alpha = 1.0f;
    if (c.phase == kFadingIn) alpha = 1.0f - e / 1.0f;
    if (c.phase == kFadingOut) alpha = (e - 2.0f) / 1.0f;
    if (c.phase == kFadingIn || c.phase == kFadingOut) {
      EXPECT_GT(alpha, 0.2f);
      EXPECT_LT(alpha, 0.8f);
    }
    gw::gfx::Pixels p;
    ASSERT_TRUE(renderer->Capture(&p));
    Keep(p, "fade_step_" + std::to_string(step));
    EXPECT_EQ(show.CurrentSlideIndex(), c.slide);
    EXPECT_NEAR(show.OverlayAlpha(), alpha * 255.0f, 1.5f);
    for (auto [x, y] : {std::pair{3u, 3u}, std::pair{48u, 27u}, std::pair{92u, 50u}}) {
      EXPECT_TRUE(Near(At(p, x, y), Faded(c.colour, alpha), 3)) << "at " << x << ", " << y;
    }
  }
  EXPECT_EQ(show.CurrentSlideIndex(), 0u);
}

TEST(ToolRender, WanderingCameraMovesThePictureTowardsItsTarget) {
  REQUIRE_DEVICE(device, 160, 90);
  ScratchDir dir;
  constexpr uint32_t kW = 512, kH = 288;  // 16:9 like the frame, so stretch keeps the shape
  // Zoom 2: the frame shows half the picture, and wander targets reach a quarter of the
  // picture's size away from its centre, so the motion is large enough to see.
  constexpr float kZoom = 2.0f;
  const Bytes bytes = OnePictureShow(dir, RampPng(kW, kH), /*cameraMode=*/1, /*zoom=*/200);
  ASSERT_FALSE(bytes.empty());
  gw::Error error;
  auto renderer = gw::tool::ShowRenderer::Load(bytes, *device, gw::kPlaceStretch, 1, &error);
  ASSERT_TRUE(renderer) << error.message;

  struct Sample {
    gw::Vec3 camera, start, target;
    Rgb centre, left, right;
  };
  std::vector<Sample> samples;
  std::vector<gw::gfx::Pixels> frames;
  for (uint64_t step = 0; step <= 30 * 14; ++step) {
    renderer->Frame(gw::tool::TimeOfStep(step, 30));
    if (step % 30 != 0) continue;
    gw::gfx::Pixels p;
    ASSERT_TRUE(renderer->Capture(&p));
    const DSM_Camera& camera = renderer->Show().CurrentSlide()->background->camera;
    samples.push_back({camera.Position(), camera.StartPoint(), camera.TargetPoint(), At(p, 80, 45), At(p, 0, 45),
                       At(p, 159, 45)});
    frames.push_back(std::move(p));
  }
  Keep(frames.front(), "wander_first");
  Keep(frames.back(), "wander_last");

  // The frame's centre shows the picture point the camera looks at, magnified: the frame
  // spans 1 / zoom of the picture's width around it.
  for (const Sample& s : samples) {
    EXPECT_TRUE(Near(s.centre, {RampAt(s.camera.x, kW), RampAt(s.camera.y, kH), 0}, 4))
        << "camera at " << s.camera.x << ", " << s.camera.y;
    EXPECT_NEAR(s.right.r - s.left.r, 255.0 / kZoom, 5.0);
    // Wander targets stay within 1 ± (1 - 1 / zoom) of the picture centre.
    EXPECT_LE(std::abs(s.target.x - kW / 2.0f), kW / 2.0f * (1 - 1 / kZoom) + 0.5f);
    EXPECT_LE(std::abs(s.target.y - kH / 2.0f), kH / 2.0f * (1 - 1 / kZoom) + 0.5f);
  }
  // Between two frames of one segment the picture moves the way the camera heads: the
  // centre's colour moves from the segment's start towards its target.
  int moving = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const Sample &a = samples[i - 1], &b = samples[i];
    if (a.start != b.start || a.target != b.target) continue;  // a new segment began between them
    const float dx = b.camera.x - a.camera.x, dy = b.camera.y - a.camera.y;
    if (std::abs(dx) < 4 && std::abs(dy) < 4) continue;
    ++moving;
    EXPECT_GE(dx * (a.target.x - a.start.x), 0.0f);
    EXPECT_GE(dy * (a.target.y - a.start.y), 0.0f);
    if (std::abs(dx) >= 4) {
      EXPECT_EQ(b.centre.r > a.centre.r, dx > 0) << i;
    }
    if (std::abs(dy) >= 4) {
      EXPECT_EQ(b.centre.g > a.centre.g, dy > 0) << i;
    }
    EXPECT_NE(frames[i - 1].rgba, frames[i].rgba) << i;
  }
  EXPECT_GE(moving, 4) << "the camera hardly moved in 14 s";
}

TEST(ToolRender, ToolWritesTheRequestedFramesInRequestOrder) {
  REQUIRE_DEVICE(probe, 4, 4);
  probe.reset();
  ScratchDir dir;
  const Bytes bytes = TwoSlideShow(dir);
  ASSERT_FALSE(bytes.empty());
  // Times out of order, one given twice, one between steps (1.51 s rounds to step 45).
  const std::vector<std::string> times = {"3.5", "0", "1.51", "0"};
  const tooltest::Result r = tooltest::RunTool({"render", dir.Path("two.show"), "--out", dir.Path("frames"), "--at",
                                                "3.5,0,1.51,0", "--size", "64x36", "--placement", "stretch"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Rgb expected[] = {{0, 255, 0}, {255, 255, 255}, {128, 128, 128}, {255, 255, 255}};
  std::vector<gw::gfx::Pixels> fromTool;
  for (size_t i = 0; i < times.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04zu.png", i);
    gw::gfx::Pixels p;
    gw::Error error;
    ASSERT_TRUE(gw::gfx::ReadPng(dir.Path("frames/") + name, &p, &error)) << name << ": " << error.message;
    EXPECT_EQ(p.width, 64u);
    EXPECT_EQ(p.height, 36u);
    EXPECT_TRUE(Near(At(p, 32, 18), expected[i], 3)) << name;
    EXPECT_EQ(p.At(32, 18)[3], 255) << "frames are opaque, as the screen shows them";
    fromTool.push_back(std::move(p));
  }
  EXPECT_FALSE(tooltest::Exists(dir.Path("frames/frame_0004.png")));
  EXPECT_EQ(fromTool[1].rgba, fromTool[3].rgba);

  // The process draws what the render unit draws.
  gw::tool::RenderSettings settings;
  settings.width = 64;
  settings.height = 36;
  settings.placement = gw::kPlaceStretch;
  std::string error;
  const auto inProcess = RenderFrames(bytes, {3.5, 0, 1.51, 0}, settings, &error);
  ASSERT_EQ(inProcess.size(), fromTool.size()) << error;
  for (size_t i = 0; i < inProcess.size(); ++i) EXPECT_EQ(inProcess[i].rgba, fromTool[i].rgba) << i;
}

TEST(ToolRender, WanderingFramesFollowTheSeed) {
  REQUIRE_DEVICE(probe, 4, 4);
  probe.reset();
  ScratchDir dir;
  OnePictureShow(dir, RampPng(256, 144), /*cameraMode=*/1, /*zoom=*/200);
  std::map<std::string, Bytes> frames;
  for (auto [run, seed] : {std::pair{"a", "7"}, std::pair{"b", "7"}, std::pair{"c", "8"}}) {
    const tooltest::Result r = tooltest::RunTool({"render", dir.Path("one.show"), "--out", dir.Path(run), "--at", "4",
                                                  "--size", "80x45", "--seed", seed});
    ASSERT_EQ(r.status, 0) << r.err;
    frames[run] = tooltest::ReadFile(dir.Path(std::string(run) + "/frame_0000.png"));
  }
  EXPECT_FALSE(frames["a"].empty());
  EXPECT_EQ(frames["a"], frames["b"]);  // the same seed draws the same wander
  EXPECT_NE(frames["a"], frames["c"]);  // another seed wanders elsewhere
}

TEST(ToolRender, RefusesBadShowsAndBadArgumentsWithoutWritingFrames) {
  ScratchDir dir;
  const Bytes bytes = TwoSlideShow(dir);
  ASSERT_FALSE(bytes.empty());
  tooltest::WriteFile(dir.Path("cut.show"), Bytes(bytes.begin(), bytes.begin() + 100));
  const tooltest::Result cut = tooltest::RunTool({"render", dir.Path("cut.show"), "--out", dir.Path("out")});
  EXPECT_EQ(cut.status, 1);
  EXPECT_TRUE(Contains(cut.err, "0x8200000B")) << cut.err;
  EXPECT_TRUE(Contains(cut.err, "byte offset")) << cut.err;
  EXPECT_TRUE(Contains(cut.err, "DS_SlideShow_Light")) << cut.err;
  EXPECT_FALSE(tooltest::Exists(dir.Path("out")));

  const std::string show = dir.Path("two.show"), out = dir.Path("out");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{show}, "--out is required"},
      {{show, "--out", out, "--at", "-1"}, "negative"},
      {{show, "--out", out, "--at", "1,,2"}, "--at"},
      {{show, "--out", out, "--at", "1e3"}, "--at"},
      {{show, "--out", out, "--at", "nan"}, "--at"},
      {{show, "--out", out, "--at", "99999999"}, "too late"},
      {{show, "--out", out, "--size", "8193x100"}, "--size"},
      {{show, "--out", out, "--size", "0x100"}, "--size"},
      {{show, "--out", out, "--size", "1280"}, "--size"},
      {{show, "--out", out, "--size", "99999999999999999999x2"}, "--size"},
      {{show, "--out", out, "--fps", "0"}, "--fps"},
      {{show, "--out", out, "--fps", "2.5"}, "--fps"},
      {{show, "--out", out, "--placement", "centre"}, "--placement"},
      {{show, "--out", out, "--seed", "4294967296"}, "--seed"},
      {{show, "--out", out, "--frames", "3"}, "unknown option"},
      {{dir.Path("missing.show"), "--out", out}, "missing.show"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const tooltest::Result r = tooltest::RunTool(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
  }
  EXPECT_FALSE(tooltest::Exists(out));
}

}  // namespace
