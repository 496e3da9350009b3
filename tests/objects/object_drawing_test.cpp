// Run-time objects drawn through the slide's renderer (the plain background on the
// recording device), the way a slide draws a frame: readers counted, the objects walked
// from the last to the first, hidden ones skipped, each fading itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "objects/scene_drawable.h"
#include "objects/scene_object_list.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "testing/test_spot_kind.h"

namespace {

using gw::gfx::RecordedCall;
using objtest::Event;
using objtest::TestSpotConstructor;
using objtest::TestSpotObj;

TestSpotObj& Spot(const std::shared_ptr<DS_ABObj>& object) {
  return dynamic_cast<TestSpotObj&>(*object);
}

class ObjectDrawing : public testing::Test {
 protected:
  static constexpr uint32_t kW = 320, kH = 240;

  void SetUp() override {
    bg.CreateDeviceObjects();
    bg.SetScreenSize(kW, kH);
    bg.PrepareDeviceState();
  }

  std::shared_ptr<DS_ABObj> Make(std::u16string name, bool readsScene = false, int mode = 0) {
    TestSpotConstructor d;
    d.name = std::move(name);
    d.events = &events;
    d.readsScene = readsScene;
    d.Timeline().mode.Set(mode);
    objects.push_back(d.CreateRuntimeObject());
    return objects.back();
  }

  // One slide frame: update, then draw.
  void Frame(float t) {
    gw::UpdateSceneObjects(objects, t, t);
    events.clear();
    device.ClearCalls();
    // Run-time objects are the renderer's drawables themselves.
    std::vector<gw::SceneDrawable*> list;
    for (auto& o : objects) list.push_back(o.get());
    const int readers = gw::CountSceneTextureReaders(objects) + (bg.NeedsSceneTexture() ? 1 : 0);
    if (readers > 0) bg.BeginSceneTexture();
    bg.DrawBackground(false);
    bg.DrawObjects(list, readers);
    bg.EndFrame(false);
  }

  std::vector<std::u16string> Rendered() const {
    std::vector<std::u16string> names;
    for (const Event& e : events)
      if (e.what == "render") names.push_back(e.name);
    return names;
  }
  // The draws of the objects' squares (pre-transformed, coloured), in order.
  std::vector<const RecordedCall*> SquareDraws() const {
    std::vector<const RecordedCall*> squares;
    for (const RecordedCall* d : device.Draws())
      if (d->format == gw::gfx::kVertexRhwC) squares.push_back(d);
    return squares;
  }

  gw::gfx::RecordingDevice device{kW, kH};
  gw::ScreenView view;
  gw::test::CurrentScope scope{&device, &view};
  DS_2D_Light bg;
  std::vector<Event> events;
  std::vector<std::shared_ptr<DS_ABObj>> objects;
};

TEST_F(ObjectDrawing, LastToFirstHiddenSkippedButUpdatedAndReadersGetTheSceneSoFar) {
  auto top = Make(u"top", /*readsScene=*/true);
  Make(u"middle");
  auto hiddenReader = Make(u"hidden reader", true);
  auto bottom = Make(u"bottom");
  hiddenReader->SetVisible(false);

  Frame(1.0f);
  EXPECT_EQ(Rendered(), (std::vector<std::u16string>{u"bottom", u"middle", u"top"}));
  EXPECT_EQ(Spot(hiddenReader).updates, 1) << "hidden objects keep their time running";

  // Two readers: the hidden one still moves the chain on, so "middle" draws into the
  // second scene target and "top" reads it and draws to the screen.
  const auto squares = SquareDraws();
  ASSERT_EQ(squares.size(), 3u);
  EXPECT_EQ(squares[0]->target, bg.SceneTarget(0));
  EXPECT_EQ(squares[1]->target, bg.SceneTarget(1));
  EXPECT_EQ(squares[2]->target, nullptr);
  EXPECT_EQ(Spot(top).lastScene, bg.SceneTarget(1));
  EXPECT_FALSE(bg.InSceneTexture());
}

TEST_F(ObjectDrawing, TheTimelineIntensityReachesTheDrawing) {
  Make(u"fading", false, /*mode=*/1);  // fade-in of 0.50 s from the first frame
  Frame(3.0f);
  Frame(3.25f);
  const auto squares = SquareDraws();
  ASSERT_EQ(squares.size(), 1u);
  const auto v = squares[0]->Vertex<gw::gfx::VertexRhwC>(0);
  EXPECT_NEAR(static_cast<int>(v.color >> 24), 128, 1);
  EXPECT_EQ(v.color & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_TRUE(squares[0]->state.blend.enable) << "drawn blended, so the fade shows";
}

}  // namespace
