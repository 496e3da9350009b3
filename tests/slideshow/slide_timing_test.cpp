// Slide timing of the slideshow on the recording device: the switch after fade-in +
// display + fade-out, the black overlay's alpha following the fades, hold, one slide,
// the cyclic order and what a slide start does to the slide.
#include <gtest/gtest.h>

#include <memory>

#include "backgrounds/background_fixture.h"
#include "platform/gfx/recording_device.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "slide_test_kind.h"

namespace gw::test {
namespace {

using gfx::RecordedCall;

// Fixture that owns a recording device of kW by kH pixels, the picture store and scope the slides
// draw through, and the show under test. Each test fills show.slides, calls Ready, then drives
// Update with absolute times in seconds.
class SlideTimingTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kW = 640, kH = 480;

  // A slide with fade-in F, display D, fade-out O, one counting object and one sound.
  std::shared_ptr<DS_SlideContainer> Slide(float f, float d, float o, int hold = 0) {
    auto slide = std::make_shared<DS_SlideContainer>();
    slide->fadeIn.Set(f);
    slide->displayTime.Set(d);
    slide->fadeOut.Set(o);
    slide->hold.Set(hold);
    slide->background = std::make_shared<DS_2D_Light>();
    slide->background->picture.Load(picture);
    slide->objectDescriptions.push_back(std::make_unique<CountingDescription>());
    slide->soundDescriptions.push_back(std::make_unique<CountingDescription>());
    return slide;
  }
  // Tests call this once, after filling show.slides and before any Update.
  void Ready() {
    show.CreateObjects();
    show.SetPicturePosition(1);
  }
  // These casts hold only for slides built by Slide(), whose single object and sound descriptions
  // are CountingDescription and so create CountingObject.
  static CountingObject& Object(DS_SlideContainer& slide) { return static_cast<CountingObject&>(*slide.objects[0]); }
  static CountingObject& Sound(DS_SlideContainer& slide) { return static_cast<CountingObject&>(*slide.sounds[0]); }

  // Declaration order is initialisation order: pictures needs device, scope takes the addresses of
  // the three before it, and picture needs pictures, so reordering these members breaks
  // construction.
  gfx::RecordingDevice device{kW, kH};
  ScreenView view;
  TestStore pictures{device};
  CurrentScope scope{&device, &view, &pictures.store};
  ResourceKey picture = pictures.AddSolid(32, 32, 0xFF406080u);
  DS_SlideShow_Light show;
};

TEST_F(SlideTimingTest, SwitchesOnlyAfterFadeInDisplayAndFadeOutWithOverlayFollowingTheFades) {
  show.slides = {Slide(1, 2, 1), Slide(2, 3, 1), Slide(0.5f, 1, 1)};
  Ready();
  // Alpha is 255 times the part of a fade-in still to come, or of a fade-out already gone,
  // truncated. At 12.5 the first slide is 0.5 s into its 1 s fade-out, and 127.5 gives 127. A
  // slide starts at the update that caught the switch, so the second starts at 13.25 and the third
  // at 19.5, whose 0.5 s fade-in is half done at 19.75.
  struct Step {
    float t;
    size_t slide;
    int alpha;
  };
  // First slide: start = 9 (begins fully visible), F + D + O = 4, so the switch is after 13.
  const Step steps[] = {
      {10.0f, 0, 0},     {12.0f, 0, 0},  // the display ends at e = F + D = 3
      {12.5f, 0, 127},   {12.75f, 0, 191},
      {13.0f, 0, 255},                   // exactly F + D + O: still the old slide, black
      {13.25f, 1, 255},                  // the next slide starts from black
      {14.25f, 1, 127},                  // e = 1 of F = 2
      {15.25f, 1, 0},    {18.25f, 1, 0}, // display ends at e = 5
      {18.75f, 1, 127},  {19.25f, 1, 255},
      {19.5f, 2, 255},   {19.75f, 2, 127},
      {21.0f, 2, 0},     {21.5f, 2, 127},  {22.0f, 2, 255},
      {22.25f, 0, 255},                  // after the last slide the first follows
  };
  for (const Step& s : steps) {
    show.Update(s.t);
    EXPECT_EQ(show.CurrentSlideIndex(), s.slide) << "t = " << s.t;
    EXPECT_EQ(show.OverlayAlpha(), s.alpha) << "t = " << s.t;
    // Only the alpha byte may vary; the low 24 bits, the colour, stay black.
    for (const auto& v : show.Overlay().vertices) EXPECT_EQ(v.color & 0x00FFFFFFu, 0u) << "black";
  }
  // The switch at 22.25 made slide 0 current again, so slide 1 is next.
  EXPECT_EQ(show.NextSlideIndex(), 1u);
  EXPECT_FLOAT_EQ(show.SlideStartTime(), 22.25f);
}

// The start of 99 is 100 minus slide 0's 1 s fade-in, and no overlay exists until the first
// Update.
TEST_F(SlideTimingTest, FirstUpdateStartsSlideZeroWithOverlayOverTheBackBuffer) {
  show.slides = {Slide(1, 2, 1), Slide(1, 2, 1)};
  Ready();
  EXPECT_FALSE(show.HasOverlay());
  show.Update(100.0f);
  ASSERT_TRUE(show.HasOverlay());
  EXPECT_EQ(show.CurrentSlideIndex(), 0u);
  EXPECT_FLOAT_EQ(show.SlideStartTime(), 99.0f);
  const auto& v = show.Overlay().vertices;
  // The strip runs bottom-left, top-left, bottom-right, top-right over the whole back buffer.
  EXPECT_EQ(v[0].x, 0.0f); EXPECT_EQ(v[0].y, float(kH));
  EXPECT_EQ(v[1].x, 0.0f); EXPECT_EQ(v[1].y, 0.0f);
  EXPECT_EQ(v[2].x, float(kW)); EXPECT_EQ(v[2].y, float(kH));
  EXPECT_EQ(v[3].x, float(kW)); EXPECT_EQ(v[3].y, 0.0f);
  EXPECT_EQ(show.slides[0]->background->TargetWidth(), kW) << "screen size from the back buffer";
  EXPECT_TRUE(show.slides[0]->background->CameraMotionEnabled());
}

TEST_F(SlideTimingTest, SlideStartRestartsObjectsAndSwitchesSounds) {
  show.slides = {Slide(0, 1, 0), Slide(0, 1, 0)};
  Ready();
  DS_SlideContainer& a = *show.slides[0];
  DS_SlideContainer& b = *show.slides[1];
  show.Update(0.0f);
  EXPECT_EQ(Object(a).restarts, 1);
  EXPECT_TRUE(Sound(a).IsVisible());
  EXPECT_EQ(Object(a).updates, 1);
  EXPECT_EQ(Sound(a).updates, 1);
  EXPECT_EQ(Object(b).updates, 0) << "only the current slide runs";
  show.Update(1.5f);  // switch to b
  EXPECT_FALSE(Sound(a).IsVisible());
  EXPECT_TRUE(Sound(b).IsVisible());
  EXPECT_EQ(Object(b).restarts, 1);
  show.Update(3.0f);  // back to a
  EXPECT_EQ(Object(a).restarts, 2);
  EXPECT_TRUE(Sound(a).IsVisible());
  EXPECT_FALSE(Sound(b).IsVisible());
}

// At 3.5 and 1000 the elapsed time is past F + D + O = 3, yet a lone slide neither switches nor
// fades.
TEST_F(SlideTimingTest, OneSlideNeverAdvancesNorFades) {
  show.slides = {Slide(1, 1, 1)};
  Ready();
  for (float t : {0.0f, 0.5f, 2.5f, 3.5f, 1000.0f}) {
    show.Update(t);
    EXPECT_EQ(show.CurrentSlideIndex(), 0u);
    EXPECT_EQ(show.OverlayAlpha(), 0);
  }
}

TEST_F(SlideTimingTest, HoldFadesInButNeverFadesOutOrAdvances) {
  show.slides = {Slide(1, 1, 1), Slide(2, 1, 1, /*hold=*/1)};
  Ready();
  show.Update(0.0f);
  show.Update(2.5f);  // switch at e > 3 from start -1
  EXPECT_EQ(show.CurrentSlideIndex(), 1u);
  // The second slide started at 2.5, so 3.5 is 1 s into its 2 s fade-in. At 6.0 it would be half
  // through its fade-out, yet hold keeps alpha 0.
  show.Update(3.5f);
  EXPECT_EQ(show.OverlayAlpha(), 127) << "fades in";
  for (float t : {5.0f, 6.0f, 50.0f, 5000.0f}) {
    show.Update(t);
    EXPECT_EQ(show.CurrentSlideIndex(), 1u);
    EXPECT_EQ(show.OverlayAlpha(), 0) << "t = " << t;
  }
}

TEST_F(SlideTimingTest, ZeroFadeInAndTimesGoingBackStayInRange) {
  show.slides = {Slide(1, 1, 1), Slide(0, 1, 1)};
  Ready();
  show.Update(0.0f);
  // e = 4.5 from the start at -1 passes slide 0's 3 s, so slide 1 starts at 3.5 with no fade-in.
  show.Update(3.5f);
  EXPECT_EQ(show.CurrentSlideIndex(), 1u);
  EXPECT_EQ(show.OverlayAlpha(), 0) << "no fade-in";
  show.Update(3.0f);  // before the slide's start: alpha stays within the byte
  EXPECT_EQ(show.OverlayAlpha(), 255);
}

TEST_F(SlideTimingTest, ObjectLoopTimeWrapsWithThePeriod) {
  show.slides = {Slide(1, 1, 1)};
  show.slides[0]->objectLoopPeriod.Set(250);  // 2.5 s
  Ready();
  show.Update(6.0f);
  // The expected 1.0 equals 6 s minus two whole periods of 2.5 s.
  EXPECT_FLOAT_EQ(show.slides[0]->objects[0]->Timeline().LoopTime(), 1.0f);
}

TEST_F(SlideTimingTest, RenderDrawsTheSlideThenTheOverlayLast) {
  show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
  Ready();
  show.Update(0.0f);
  show.Update(1.5f);  // fading out: alpha 127
  device.ClearCalls();
  show.Render(false);
  EXPECT_EQ(Object(*show.slides[0]).renders, 1);
  const auto draws = device.Draws();
  ASSERT_FALSE(draws.empty());
  ASSERT_GE(draws.size(), 2u) << "the picture and the overlay at least";
  // The overlay is the last draw, a four-vertex strip whose colour carries alpha 127 (0x7F) in the
  // top byte over black.
  const RecordedCall& overlay = *draws.back();
  EXPECT_EQ(overlay.primitive, gfx::PrimitiveType::TriangleStrip);
  for (size_t i = 0; i < 4; ++i) {
    const auto v = overlay.Vertex<gfx::VertexRhwC>(i);
    EXPECT_EQ(v.color, 0x7F000000u) << "vertex " << i;
  }
  EXPECT_EQ(overlay.Vertex<gfx::VertexRhwC>(2).x, float(kW));
}

TEST_F(SlideTimingTest, AClearOverlayIsNotDrawn) {
  show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
  Ready();
  show.Update(0.0f);
  show.Update(0.5f);  // shown between the fades: alpha 0
  ASSERT_EQ(show.OverlayAlpha(), 0);
  device.ClearCalls();
  show.Render(false);
  // An alpha of 0 must skip the overlay draw entirely rather than draw it transparent.
  for (const RecordedCall* draw : device.Draws()) {
    EXPECT_FALSE(draw->format == gfx::kVertexRhwC) << "no pre-transformed black quad over the slide";
  }
}

TEST_F(SlideTimingTest, DeviceLossReleasesEverySlideAndResetPreparesTheCurrentOne) {
  show.slides = {Slide(1, 1, 1), Slide(1, 1, 1)};
  Ready();
  show.Update(0.0f);
  DS_SlideContainer& a = *show.slides[0];
  DS_SlideContainer& b = *show.slides[1];
  EXPECT_NE(a.background->SceneTarget(0), nullptr);
  EXPECT_EQ(Object(a).prepares, 1) << "at creation";

  // After the reset, every slide's objects prepare again (1 to 2 for both), but only the current
  // slide's background rebuilds its scene target.
  show.OnDeviceLost();
  EXPECT_EQ(a.background->SceneTarget(0), nullptr);
  EXPECT_EQ(Object(a).releases, 1);
  EXPECT_EQ(Object(b).releases, 1);
  show.OnDeviceReset();
  EXPECT_NE(a.background->SceneTarget(0), nullptr) << "the current slide draws again";
  EXPECT_EQ(b.background->SceneTarget(0), nullptr) << "the other one prepares when it starts";
  EXPECT_EQ(Object(a).prepares, 2);
  EXPECT_EQ(Object(b).prepares, 2);

  device.ClearCalls();
  show.Render(false);
  EXPECT_FALSE(device.Draws().empty());

  // A reset with another back-buffer size: the overlay and the slide follow it.
  show.OnDeviceLost();
  device.Reset(320, 200);
  show.OnDeviceReset();
  EXPECT_EQ(show.Overlay().vertices[2].x, 320.0f);
  EXPECT_EQ(show.Overlay().vertices[0].y, 200.0f);
  EXPECT_EQ(a.background->TargetWidth(), 320u);
  // e = 4.5 from the start at -1 passes 3 s, so b starts and only then builds its target.
  show.Update(3.5f);
  EXPECT_EQ(show.CurrentSlideIndex(), 1u);
  EXPECT_NE(b.background->SceneTarget(0), nullptr);
}

}  // namespace
}  // namespace gw::test
