// Descriptions and run-time objects: creation and clones, the per-frame life driven by the
// timeline, the renderer's reads, bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "objects/ds_abobj.h"
#include "objects/scene_object_list.h"
#include "slideshow/screen_view.h"
#include "testing/test_spot_kind.h"

namespace {

using objtest::Event;
using objtest::TestSpotConstructor;
using objtest::TestSpotObj;

// The dynamic_cast to a reference throws std::bad_cast when the object is not a TestSpotObj, so a
// wrong kind fails the test instead of reading through a bad pointer.
TestSpotObj& Spot(const std::shared_ptr<DS_ABObj>& object) {
  return dynamic_cast<TestSpotObj&>(*object);
}

TEST(ObjectFramework, EachRuntimeObjectOwnsItsOwnCloneAndDeletesExactlyThat) {
  // Live counts are compared with the baseline taken here, so the checks hold whatever other
  // descriptions are alive when the test starts.
  const int descriptions = objtest::Live().descriptionsAlive;
  auto description = std::make_unique<TestSpotConstructor>();
  description->name = u"Flight";
  description->depth.Set(200);
  description->Timeline().mode.Set(1);
  description->Timeline().InsertEnvelope({1, 2, 1, 2});

  std::shared_ptr<DS_ABObj> a = description->CreateRuntimeObject();
  std::shared_ptr<DS_ABObj> b = description->CreateRuntimeObject();
  // Three descriptions: the one built here plus one clone for each of the two runtime objects.
  EXPECT_EQ(objtest::Live().descriptionsAlive, descriptions + 3);
  EXPECT_NE(&a->Description(), description.get());
  EXPECT_NE(&a->Description(), &b->Description());
  const DS_ABObj_Constructor& clone = a->Description();
  EXPECT_EQ(typeid(clone), typeid(TestSpotConstructor));
  EXPECT_TRUE(a->IsVisible());
  // The prepared counter is 1 right after CreateRuntimeObject, before any frame has run.
  EXPECT_EQ(Spot(a).prepared, 1) << "device objects are prepared at creation";

  // The clone carries the settings...
  EXPECT_EQ(a->Description().name, u"Flight");
  EXPECT_EQ(a->Depth(), 200u);
  EXPECT_EQ(a->Timeline().mode.Value(), 1);
  EXPECT_EQ(a->Timeline().Envelopes().size(), 1u);

  // ...and nothing is shared: the description goes, the objects keep working.
  description.reset();
  // Dropping the original removes one description; both clones stay alive with their objects.
  EXPECT_EQ(objtest::Live().descriptionsAlive, descriptions + 2);
  // Changing and advancing a's clone leaves b at depth 200 with a cycle time of 0, so no state is
  // shared between the two clones.
  a->Description().depth.Set(50);
  a->UpdateFrame(3.0f);
  EXPECT_EQ(b->Depth(), 200u);
  EXPECT_EQ(b->Timeline().Cycle().lastTime, 0.0f);

  // A counted reference keeps the object; the last release deletes it with its clone.
  std::shared_ptr<DS_ABObj> held = a;
  // a.reset() deletes nothing while held still refers to the object; only held.reset() removes its
  // clone.
  a.reset();
  EXPECT_EQ(objtest::Live().descriptionsAlive, descriptions + 2);
  held.reset();
  EXPECT_EQ(objtest::Live().descriptionsAlive, descriptions + 1);
  b.reset();
  EXPECT_EQ(objtest::Live().descriptionsAlive, descriptions);
  // No runtime object from this test outlives its last shared_ptr.
  EXPECT_EQ(objtest::Live().objectsAlive, 0);
}

TEST(ObjectFramework, ACloneRestartsItsTimelineButKeepsItsSettings) {
  TestSpotConstructor description;
  description.Timeline().mode.Set(2);
  description.Timeline().InsertEnvelope({2, 8, 3, 6});
  description.Timeline().SetLoopTime(4);
  // The original's loop time and object time are moved here so the clone's zeros below show that
  // its timeline was restarted.
  description.Timeline().Advance(5);
  auto clone = description.Clone();
  EXPECT_EQ(clone->Timeline().LoopTime(), 0.0f);
  EXPECT_EQ(clone->Timeline().ObjectTime(), 0.0f);
  EXPECT_EQ(clone->Timeline().Envelopes(), description.Timeline().Envelopes());
}

// Frames driven as the slide drives them: every object's timeline and Update, then the
// loop times.
class ObjectFrames : public testing::Test {
 protected:
  std::shared_ptr<DS_ABObj> Make(std::u16string name, int mode = 0, int fadeStyle = 0) {
    TestSpotConstructor d;
    d.name = std::move(name);
    d.events = &events;
    d.Timeline().mode.Set(mode);
    d.Timeline().fadeStyle.Set(fadeStyle);
    // Both duration bounds are set to 100, the same value for minimum and maximum; the tests below
    // read these as phases of 1.00 s.
    d.Timeline().hiddenDuration.minimum.Set(100);
    d.Timeline().hiddenDuration.maximum.Set(100);
    d.Timeline().visibleDuration.minimum.Set(100);
    d.Timeline().visibleDuration.maximum.Set(100);
    objects.push_back(d.CreateRuntimeObject());
    return objects.back();
  }
  void Frame(float t, float loopPeriod = 10.0f) {
    // The loop time is the show time modulo the period, e.g. 12.5 with period 10 gives 2.5.
    gw::UpdateSceneObjects(objects, t, std::fmod(t, loopPeriod));
  }
  // The opacity the object draws with.
  static float Drawn(const std::shared_ptr<DS_ABObj>& object) {
    // The opacity is the top byte of the first vertex colour, 0 to 255.
    return static_cast<float>(Spot(object).Quad().vertices[0].color >> 24);
  }

  std::vector<Event> events;
  std::vector<std::shared_ptr<DS_ABObj>> objects;
};

TEST_F(ObjectFrames, TheTimelineTurnsShowTimeIntoObjectTimeAndIntensity) {
  auto fading = Make(u"fading", /*mode=*/1);  // fades of 0.50 s, phases of 1.00 s
  auto always = Make(u"always");

  Frame(2.0f);  // first frame after a start: fading in from 0
  EXPECT_FLOAT_EQ(Spot(fading).lastObjectTime, 2.0f) << "object time starts at the show time";
  EXPECT_EQ(fading->Intensity(), 0.0f);
  EXPECT_EQ(Drawn(fading), 0.0f);
  EXPECT_EQ(Drawn(always), 255.0f);

  Frame(2.25f);
  // At 2.25 the object is 0.25 s into a 0.50 s fade, so the intensity is 0.5 and the opacity is
  // about 255 × 0.5 = 127.5, within 1 of 128.
  EXPECT_FLOAT_EQ(fading->Intensity(), 0.5f);
  EXPECT_NEAR(Drawn(fading), 128.0f, 1.0f) << "the object fades itself by its intensity";
  EXPECT_FLOAT_EQ(Spot(fading).lastObjectTime, 2.25f);

  Frame(2.6f);  // past the fade-in: steady
  // At 2.6 more than 0.50 s has passed since the start at 2.0, so the fade is over and the state
  // is 0 at full opacity.
  EXPECT_EQ(fading->Timeline().CurrentState(), 0);
  EXPECT_EQ(Drawn(fading), 255.0f);

  // A new start of the slide: object time and the cycle begin again.
  for (auto& o : objects) o->Restart();
  Frame(7.0f);
  EXPECT_FLOAT_EQ(Spot(fading).lastObjectTime, 7.0f);
  // After Restart the first frame is again the start of a cycle: state 2 with intensity 0, the
  // same as at 2.0 before the restart.
  EXPECT_EQ(fading->Timeline().CurrentState(), 2);
  EXPECT_EQ(fading->Intensity(), 0.0f);
}

TEST_F(ObjectFrames, FadeStyleTwoSlowsObjectTimeWithTheIntensity) {
  auto o = Make(u"slow", /*mode=*/1, /*fadeStyle=*/2);
  Frame(1.0f);   // enters fading in with intensity 0: no time passes
  EXPECT_FLOAT_EQ(Spot(o).lastObjectTime, 0.0f);
  Frame(1.25f);  // half-way through the fade: a quarter second at half speed
  // With this fade style the object time advances by the elapsed time times the intensity: 0.25 s
  // × 0.5 = 0.125.
  EXPECT_FLOAT_EQ(Spot(o).lastObjectTime, 0.125f);
}

TEST_F(ObjectFrames, EnvelopesUseTheLoopTimeSetAfterAllObjectsWereUpdated) {
  auto o = Make(u"enveloped", /*mode=*/2);
  o->Description().Timeline().InsertEnvelope({2, 8, 3, 6});
  const float loopPeriod = 10.0f;
  Frame(12.5f, loopPeriod);  // loop time 2.5 is set after this frame's Update
  ASSERT_EQ(events.size(), 1u);
  // The first frame's Update recorded intensity 0, while the object's own intensity after the
  // frame is 0.5.
  EXPECT_EQ(events[0].intensity, 0.0f) << "Update saw the loop time of the previous frame";
  EXPECT_FLOAT_EQ(o->Intensity(), 0.5f);
  EXPECT_NEAR(Drawn(o), 128.0f, 1.0f);
  Frame(14.0f, loopPeriod);
  // At 14.0 the loop time is 4.0; Update still reports 0.5, the value from the frame at loop time
  // 2.5, while the intensity after the frame is 1.0.
  EXPECT_FLOAT_EQ(events.back().intensity, 0.5f);
  EXPECT_EQ(o->Intensity(), 1.0f);
}

TEST_F(ObjectFrames, AHiddenObjectIsStillUpdated) {
  auto hidden = Make(u"hidden");
  auto shown = Make(u"shown");
  hidden->SetVisible(false);
  Frame(1.0f);
  Frame(2.0f);
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_EQ(Spot(hidden).updates, 2);
  EXPECT_FLOAT_EQ(Spot(hidden).lastObjectTime, 2.0f);
  EXPECT_EQ(Spot(shown).updates, 2);
}

TEST_F(ObjectFrames, SceneTextureReadersAreCountedHiddenOnesIncluded) {
  auto a = Make(u"a");
  auto reader = Make(u"reader");
  auto hiddenReader = Make(u"hidden reader");
  // readsScene is set on each object's own clone after creation, so only these two objects change.
  dynamic_cast<TestSpotConstructor&>(reader->Description()).readsScene = true;
  dynamic_cast<TestSpotConstructor&>(hiddenReader->Description()).readsScene = true;
  hiddenReader->SetVisible(false);
  // The null entry must be skipped both by the reader count and by UpdateSceneObjects; the Frame
  // call below would otherwise dereference it.
  objects.push_back(nullptr);  // an entry left by an unknown class name
  EXPECT_FALSE(a->NeedsSceneTexture());
  // The hidden reader counts too, so the total is 2; an empty list gives 0.
  EXPECT_EQ(gw::CountSceneTextureReaders(objects), 2);
  EXPECT_EQ(gw::CountSceneTextureReaders({}), 0);
  Frame(1.0f);  // empty entries are skipped
  EXPECT_EQ(Spot(a).updates, 1);
}

TEST(ObjectFramework, BoundsDefaultToTheWholePictureOfTheCurrentView) {
  TestSpotConstructor d;
  auto object = d.CreateRuntimeObject();
  std::vector<gw::PictureRect> rects;

  gw::SetCurrentScreenView(nullptr);
  // CollectBounds appends to rects and does not replace it, so the second call below leaves two
  // entries.
  EXPECT_TRUE(object->CollectBounds(rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (gw::PictureRect{0, 0, 0, 0})) << "no view: no picture";

  gw::ScreenView view;
  view.SetupView(640, 480, 0, 0, 1024, 768, 1, false);
  gw::SetCurrentScreenView(&view);
  EXPECT_TRUE(object->CollectBounds(rects));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1], (gw::PictureRect{0, 0, 1024, 768}));
  // The view is a local; clearing it keeps later tests from seeing a pointer to a destroyed view.
  gw::SetCurrentScreenView(nullptr);
}

TEST(ObjectFramework, BaseAnswersOfTheHooksAndQueries) {
  TestSpotConstructor d;
  auto object = d.CreateRuntimeObject();
  EXPECT_EQ(d.GetKind(), DS_ABObj_Constructor::kKindDescription);
  EXPECT_EQ(object->GetKind(), 3) << "the description's kind";
  // These are the base class answers: no pointer hit, no image, mode 0, factor 1, and FlagQuery
  // true.
  EXPECT_EQ(d.PointerOver(1, 2), 0);
  const gw::ObjectTextureInfo info = d.GetTextureInfo();
  EXPECT_EQ(info.image, nullptr);
  EXPECT_EQ(info.mode, 0);
  EXPECT_EQ(info.factor, 1.0f);
  EXPECT_TRUE(d.FlagQuery());
  EXPECT_FALSE(object->HitTest({10, 10}));
}

}  // namespace
