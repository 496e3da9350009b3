// Sprite behaviour without pixels: the private clock, placement and the random helpers in
// the order they draw from the shared generator, fish and bird movement, colours and
// fades, the count control, sheet and sequence frames, mirroring and static objects. The
// run-time arrays draw on a recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/random.h"
#include "sprite_fixture.h"
#include "sprites/ds_bird_constructor.h"
#include "sprites/ds_fish_constructor.h"
#include "sprites/ds_sprite_array_obj.h"
#include "sprites/ds_stat_obj_constructor.h"

namespace {

using spritetest::SpriteScope;

DS_SpriteArrayObj& ArrayOf(const std::shared_ptr<DS_ABObj>& object) { return static_cast<DS_SpriteArrayObj&>(*object); }

// The vertices the latest fill wrote.
const gw::gfx::VertexPCT* Vertices(const DS_SpriteArrayObj& array) {
  return reinterpret_cast<const gw::gfx::VertexPCT*>(array.Quads().mesh.vertices->Bytes().data());
}

TEST(SpriteClock, FollowsObjectTimeAtSpeed50AndCapsAStalledFrame) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.Clock(0.5f);
  EXPECT_FLOAT_EQ(fish.frameStep, 0.2f);  // a first step of 0.5 s is capped
  fish.Clock(0.6f);
  EXPECT_NEAR(fish.frameStep, 0.1f, 1e-6f);
  fish.Clock(3.6f);  // a stalled frame of 3 s
  EXPECT_FLOAT_EQ(fish.frameStep, 0.2f * 50 * 0.02f);
  EXPECT_NEAR(fish.spriteClock, 0.5f, 1e-6f);
  fish.clockSpeed.Set(100);
  fish.Clock(3.7f);
  EXPECT_NEAR(fish.frameStep, 0.2f, 1e-5f);  // twice object-time speed
  fish.Clock(std::nanf(""));                 // ignored
  EXPECT_EQ(fish.lastTime, 3.7f);
  fish.RestartTimeline();
  EXPECT_EQ(fish.spriteClock, 0.0f);
  EXPECT_EQ(fish.lastTime, 0.0f);
  EXPECT_EQ(fish.frameStep, 0.0f);
}

TEST(SpritePlacement, AreaFollowsTheFractionsAndTheFractionsFollowTheArea) {
  SpriteScope scope(1000, 500);
  DS_FishConstructor fish;
  EXPECT_EQ(fish.area.right.Value(), 1000);
  EXPECT_EQ(fish.area.bottom.Value(), 500);
  fish.area.left.Set(250);
  EXPECT_FLOAT_EQ(fish.rangeLeft, 0.25f);
  fish.rangeTop = 0.333f;
  fish.FitToPicture();
  EXPECT_EQ(fish.area.top.Value(), 166);       // trunc(0.333 x 500)
  EXPECT_FLOAT_EQ(fish.rangeTop, 166 / 500.0f);  // recomputed from whole pixels
  // A copy rebuilds its area but keeps the exact fractions.
  fish.rangeRight = 0.7777f;
  DS_FishConstructor copy(fish);
  EXPECT_EQ(copy.rangeRight, 0.7777f);
  EXPECT_EQ(copy.area.right.Value(), 777);
  const auto quad = copy.PlacementQuad();
  EXPECT_FLOAT_EQ(quad[0].x, 250);
  EXPECT_FLOAT_EQ(quad[0].y, 500);
  EXPECT_FLOAT_EQ(quad[3].x, 0.7777f * 1000);
  EXPECT_EQ(quad[3].u, 1.0f);
  EXPECT_EQ(quad[3].v, 0.0f);
}

TEST(SpriteRandom, FishInitDrawsSpeedsThenPlacementInThatOrder) {
  SpriteScope scope(1000, 500);
  DS_FishConstructor fish;
  fish.rangeLeft = 0.1f;
  fish.rangeRight = 0.9f;
  fish.rangeTop = 0.2f;
  fish.rangeBottom = 0.4f;
  fish.spriteSize.Set(40);
  gw::srand(1234);
  const int r[4] = {gw::rand(), gw::rand(), gw::rand(), gw::rand()};
  auto expect = [](int v, float lo, float hi) { return lo + static_cast<float>(v) / 32767.0f * (hi - lo); };
  gw::srand(1234);
  Sprite s;
  fish.InitSprite(s);
  EXPECT_FLOAT_EQ(s.velocity.x, expect(r[0], -80, 80));
  EXPECT_FLOAT_EQ(s.velocity.y, expect(r[1], -50, 50));
  EXPECT_FLOAT_EQ(s.position.x, expect(r[2], 100, 900));
  EXPECT_FLOAT_EQ(s.position.y, expect(r[3], 100, 200));
  EXPECT_EQ(s.halfWidth, s.velocity.x < 0 ? -20.0f : 20.0f);  // facing the way it swims
  // Both ends of randf can occur.
  EXPECT_EQ(gw::randf(2, 5) >= 2, true);
  EXPECT_FLOAT_EQ(expect(32767, 2, 5), 5.0f);
}

TEST(FishMovement, TurnsHorizontallyOnlyWhollyOutsideAndVerticallyOnCrossing) {
  SpriteScope scope(1000, 500);
  DS_FishConstructor fish;
  fish.Clock(0);
  Sprite s;
  s.halfWidth = -20;  // facing left
  s.halfHeight = 10;
  s.position = {25, 250, 0};
  s.velocity = {-50, 0, 0};
  fish.lastTime = 0;
  fish.frameStep = 0.1f;  // 5 px a step
  fish.UpdateSprite(s);   // x 20: the quad still reaches into the range
  EXPECT_LT(s.velocity.x, 0);
  for (int i = 0; i < 4; ++i) fish.UpdateSprite(s);  // x 0: right edge at 20 > 0
  EXPECT_LT(s.velocity.x, 0);
  for (int i = 0; i < 5; ++i) fish.UpdateSprite(s);  // x -25: wholly beyond
  EXPECT_EQ(s.velocity.x, 50);
  EXPECT_EQ(s.halfWidth, 20);  // now facing right
  // Vertically: the quad crossing the top edge is enough.
  s.position = {500, 12, 0};
  s.velocity = {0, -50, 0};
  fish.UpdateSprite(s);  // y 7, top of the quad at -3
  EXPECT_EQ(s.velocity.y, 50);
  s.position = {500, 491, 0};
  fish.UpdateSprite(s);
  EXPECT_EQ(s.velocity.y, -50);
}

TEST(FishMovement, RandomChangeEverySecondKeepsDirectionAndAnEvenValueChangesNothing) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.frameStep = 0;
  Sprite s;
  s.position = {500, 500, 0};
  s.halfWidth = s.halfHeight = 10;
  int changed = 0, kept = 0;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    s.velocity = {-30, 7, 0};
    s.lastChange = 0;
    fish.lastTime = 1.5f;
    gw::srand(seed);
    const bool odd = (gw::rand() & 1) != 0;
    gw::srand(seed);
    fish.UpdateSprite(s);
    EXPECT_EQ(s.lastChange, 1.5f);
    if (odd) {
      ++changed;
      EXPECT_LE(s.velocity.x, 0.0f);  // still swimming left
    } else {
      ++kept;
      EXPECT_EQ(s.velocity.x, -30);
      EXPECT_EQ(s.velocity.y, 7);
    }
    // Within the second after a change nothing is drawn.
    fish.lastTime = 2.4f;
    const uint32_t state = gw::RandState();
    fish.UpdateSprite(s);
    EXPECT_EQ(gw::RandState(), state);
  }
  EXPECT_GT(changed, 50);
  EXPECT_GT(kept, 50);
}

TEST(BirdMovement, KeepsAMinimumSpeed) {
  SpriteScope scope;
  DS_BirdConstructor bird;
  bird.maxSpeedX = 100;
  bird.maxSpeedY = 50;
  bird.frameStep = 0;
  Sprite s;
  s.position = {500, 500, 0};
  s.halfWidth = s.halfHeight = 10;
  s.velocity = {-20, -0.2f * 50, 0};
  bird.UpdateSprite(s);
  EXPECT_NEAR(s.velocity.y, 0.614f * 50, 0.05f);  // positive
  EXPECT_LE(s.velocity.x, -70);
  EXPECT_GE(s.velocity.x, -100);
  s.velocity = {90, 45, 0};  // fast enough: unchanged
  bird.UpdateSprite(s);
  EXPECT_EQ(s.velocity.x, 90);
  EXPECT_EQ(s.velocity.y, 45);
}

TEST(SpriteColour, OpacityPhaseAndTimelineFade) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.color.Set(0x0000FF);  // red
  Sprite s;
  fish.SpriteColor(s);
  EXPECT_EQ(s.spriteColor, 0xFFFF0000u);
  fish.transparency.Set(100);
  fish.SpriteColor(s);
  EXPECT_EQ(s.spriteColor >> 24, 0u);  // invisible whatever the timeline does
  fish.transparency.Set(0);
  s.phase = 0.5f;
  fish.SpriteColor(s);
  EXPECT_EQ(s.spriteColor >> 24, 127u);
  // Intensity 0.5: mode 2, loop time half-way up an envelope's fade-in.
  fish.Timeline().mode.Load(2);
  fish.Timeline().InsertEnvelope({0, 10, 2, 8});
  fish.Timeline().SetLoopTime(1);
  EXPECT_EQ(fish.FadeColor(0xFF123456u), 0x7F123456u);
  fish.Timeline().SetLoopTime(20);  // outside every envelope
  EXPECT_EQ(fish.FadeColor(0xFF123456u), 0x00123456u);
}

TEST(SpriteSize, LongerSideIsTheSizeWhateverTheAspect) {
  SpriteScope scope;
  DS_FishConstructor fish;
  Sprite s;
  s.sizeFactor = 2;
  s.aspect = 0.5f;
  fish.SetSize(s, 30);
  EXPECT_EQ(s.halfWidth, 30);
  EXPECT_EQ(s.halfHeight, 15);
  s.aspect = 2;
  fish.SetSize(s, 30);
  EXPECT_EQ(s.halfHeight, 30);
  EXPECT_EQ(s.halfWidth, 15);
}

TEST(SpriteArray, CountChangesKeepSpritesAndDrawTheFirstN) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.image.Load(spritetest::AddPicture(scope.store, 8, 4));
  fish.spriteCount.Set(3);
  fish.spriteSize.Set(20);
  auto object = fish.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  ASSERT_EQ(array.Sprites().size(), 3u);
  EXPECT_FLOAT_EQ(array.Sprites()[0].aspect, 0.5f);
  const D3DXVECTOR3 first = array.Sprites()[0].position;
  auto& d = static_cast<DS_BaseSpriteProp&>(object->Description());
  d.spriteCount.Set(5);
  ASSERT_EQ(array.Sprites().size(), 5u);
  EXPECT_EQ(array.Sprites()[0].position, first);
  object->Update(0.1f);
  EXPECT_EQ(array.Quads().quadCount, 5u);
  d.spriteCount.Set(2);
  object->Update(0.2f);
  EXPECT_EQ(array.Sprites().size(), 5u);  // the surplus is kept and moved
  EXPECT_EQ(array.Quads().quadCount, 2u);
  EXPECT_EQ(array.Quads().mesh.vertexCount, 8u);
  d.spriteCount.Set(0);  // ignored
  EXPECT_EQ(array.Quads().mesh.vertexCount, 8u);
  // A count beyond what 16-bit indices address is held at the largest drawable count.
  d.spriteCount.Set(4000000000u);
  EXPECT_EQ(array.Sprites().size(), DS_BaseSpriteProp::kMaxSprites);
  object->Update(0.3f);
  EXPECT_EQ(array.Quads().mesh.vertexCount, 4 * DS_BaseSpriteProp::kMaxSprites);
  EXPECT_GT(array.Quads().quadCount, 0u);
}

TEST(SpriteArray, OneIndexedDrawOfAllQuadsThroughTheRenderer) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.image.Load(spritetest::AddPicture(scope.store, 8, 8));
  fish.spriteCount.Set(4);
  fish.spriteSize.Set(20);
  auto object = fish.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  object->Update(0.1f);
  const auto* v = Vertices(array);
  const Sprite& s = array.Sprites()[1];
  // Corner order: c0 + eV, c0, c0 + eU + eV, c0 + eU.
  const float left = s.position.x - s.halfWidth, top = s.position.y - s.halfHeight;
  EXPECT_FLOAT_EQ(v[5].x, left);
  EXPECT_FLOAT_EQ(v[5].y, top);
  EXPECT_FLOAT_EQ(v[4].y, top + 2 * s.halfHeight);
  EXPECT_FLOAT_EQ(v[7].x, left + 2 * s.halfWidth);
  const uint16_t* index = reinterpret_cast<const uint16_t*>(array.Quads().mesh.indices->Bytes().data());
  const uint16_t expected[6] = {4, 5, 6, 6, 5, 7};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(index[6 + k], expected[k]);
  std::vector<gw::PictureRect> bounds;
  EXPECT_FALSE(object->CollectBounds(bounds));
  ASSERT_EQ(bounds.size(), 4u);
  EXPECT_FLOAT_EQ(bounds[1].width, std::fabs(2 * s.halfWidth));
}

TEST(SpriteArray, MirroringSwapsTextureRanges) {
  SpriteScope scope;
  DS_StatObjConstructor stat;
  stat.image.Load(spritetest::AddPicture(scope.store, 8, 8));
  stat.spriteSize.Set(20);
  stat.objectRect.centerX.Load(100);
  stat.objectRect.centerY.Load(100);
  struct Case {
    int flipV, flipH;
    float u1, v1, u2, v2;  // (u, v) of vertex 1 (left top) and vertex 2 (right bottom)
  };
  for (const Case& c : {Case{0, 0, 0, 0, 1, 1}, Case{1, 0, 0, 1, 1, 0}, Case{0, 1, 1, 0, 0, 1}, Case{1, 1, 1, 1, 0, 0}}) {
    stat.flipVertical.Set(c.flipV);
    stat.flipHorizontal.Set(c.flipH);
    auto object = stat.CreateRuntimeObject();
    object->Update(0.1f);
    const auto* v = Vertices(ArrayOf(object));
    EXPECT_EQ(v[1].u, c.u1);
    EXPECT_EQ(v[1].v, c.v1);
    EXPECT_EQ(v[2].u, c.u2);
    EXPECT_EQ(v[2].v, c.v2);
  }
  // A negative half width (a fish facing left) reverses the quad itself.
  DS_FishConstructor fish;
  fish.image.Load(stat.image.Key());
  fish.spriteSize.Set(20);
  auto object = fish.CreateRuntimeObject();
  Sprite& s = ArrayOf(object).Sprites()[0];
  s.halfWidth = -10;
  fish.frameStep = 0;
  object->Update(0);
  const auto* v = Vertices(ArrayOf(object));
  EXPECT_GT(v[1].x, v[3].x);  // the u = 0 edge lies on the right
}

TEST(SpriteArray, SheetFramesMoveTogetherAtTheFrameRate) {
  SpriteScope scope;
  DS_StatObjConstructor stat;
  stat.image.Load(spritetest::AddPicture(scope.store, 64, 8));  // four 16 x 8 frames
  stat.sheet = true;
  stat.frameCount = 4;
  stat.frameRate = 2;
  stat.spriteCount.Set(2);
  stat.spriteSize.Set(20);
  auto object = stat.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  EXPECT_FLOAT_EQ(array.Sprites()[0].aspect, 0.5f);  // of one frame
  float t = 0;
  for (; t < 0.45f; t += 0.1f) {  // less than half a second of sprite clock at speed 50
    object->Update(t);
    EXPECT_EQ(array.SheetFrame(), 0u);
  }
  t = 0.55f;
  object->Update(t);
  EXPECT_EQ(array.SheetFrame(), 1u);
  const auto* v = Vertices(array);
  EXPECT_FLOAT_EQ(v[1].u, 0.25f);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  EXPECT_FLOAT_EQ(v[5].u, 0.25f);  // the same frame on the second sprite
  // Mirrored sheet: frame k shows u from (k + 1) / n to k / n.
  static_cast<DS_BaseSpriteProp&>(object->Description()).flipHorizontal.Set(1);
  object->Update(t + 0.01f);
  EXPECT_FLOAT_EQ(v[1].u, 0.5f);
  EXPECT_FLOAT_EQ(v[3].u, 0.25f);
  // A restart puts the sprite clock back; the sheet clock follows at the next fill.
  object->Restart();
  object->Update(0.01f);
  EXPECT_EQ(array.SheetFrame(), 1u);
}

TEST(SpriteArray, ImageSequenceStepsByAnimationSpeedAtMostOneFramePerUpdate) {
  SpriteScope scope;
  std::vector<ResourceLink> links;
  for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
    links.push_back(*(*scope.store.Links(spritetest::AddPicture(scope.store, 8, 8, c)))[0]);
  }
  const float durations[] = {0.02f, 0.02f, 0.02f};
  DS_StatObjConstructor stat;
  stat.image.Load(scope.store.ImageLinkFromLinks(links, durations).Key());
  stat.animationSpeed.Set(21);  // 0.21 per second
  stat.spriteSize.Set(20);
  auto object = stat.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  ASSERT_EQ(array.FrameCount(), 3u);
  object->Update(0);
  EXPECT_EQ(array.CurrentFrame(), 0u);
  object->Update(0.09f);  // 0.0189 of position: not yet
  EXPECT_EQ(array.CurrentFrame(), 0u);
  object->Update(0.1f);  // 0.021
  EXPECT_EQ(array.CurrentFrame(), 1u);
  object->Update(0.3f);  // far past two durations: still one frame
  EXPECT_EQ(array.CurrentFrame(), 2u);
  object->Update(0.4f);
  EXPECT_EQ(array.CurrentFrame(), 0u);  // wraps
}

TEST(SpriteArray, StaticGeometryIsWrittenOnceAndOnFrameChanges) {
  SpriteScope scope;
  DS_FishConstructor fish;
  fish.image.Load(spritetest::AddPicture(scope.store, 8, 8));
  fish.staticGeometry.Set(1);
  fish.spriteSize.Set(20);
  auto object = fish.CreateRuntimeObject();
  DS_SpriteArrayObj& array = ArrayOf(object);
  object->Update(0.1f);
  const float x = Vertices(array)[1].x;
  object->Update(0.2f);
  object->Update(0.3f);
  EXPECT_NE(array.Sprites()[0].position.x - array.Sprites()[0].halfWidth, x);  // moved ...
  EXPECT_EQ(Vertices(array)[1].x, x);                                          // ... not redrawn
}

TEST(StaticObject, FlightBoundsAndATurnedObjectSwapsWidthAndHeight) {
  SpriteScope scope;
  DS_StatObjConstructor stat;
  stat.image.Load(spritetest::AddPicture(scope.store, 400, 79));
  stat.objectRect.centerX.Load(746);
  stat.objectRect.centerY.Load(401);
  stat.spriteSize.Set(381);
  auto object = stat.CreateRuntimeObject();
  const auto& d = static_cast<const DS_StatObjConstructor&>(object->Description());
  EXPECT_FLOAT_EQ(ArrayOf(object).Sprites()[0].halfWidth, 190.5f);
  EXPECT_EQ(d.objectRect.left.Value(), 555);
  EXPECT_EQ(d.objectRect.right.Value(), 936);
  EXPECT_EQ(d.objectRect.top.Value(), 363);
  EXPECT_EQ(d.objectRect.bottom.Value(), 438);
  const auto quad = d.PlacementQuad();
  EXPECT_EQ(quad[1].x, 555);
  EXPECT_EQ(quad[1].y, 363);
  EXPECT_TRUE(d.HitTest(700, 400));
  EXPECT_FALSE(d.HitTest(700, 300));

  stat.angle.Set(90);
  auto turned = stat.CreateRuntimeObject();
  const auto& t = static_cast<const DS_StatObjConstructor&>(turned->Description());
  EXPECT_NEAR(std::fabs(ArrayOf(turned).Sprites()[0].axisU.y), 1.0f, 1e-6f);
  EXPECT_NEAR(t.objectRect.right.Value() - t.objectRect.left.Value(), 75, 1);
  EXPECT_NEAR(t.objectRect.bottom.Value() - t.objectRect.top.Value(), 381, 1);
  // It stands still.
  const D3DXVECTOR3 p = ArrayOf(turned).Sprites()[0].position;
  turned->Update(1);
  turned->Update(2);
  EXPECT_EQ(ArrayOf(turned).Sprites()[0].position, p);
}

TEST(SpriteArray, SpritesMadeBeforeThePictureSizeIsKnownArePlacedAgain) {
  gw::gfx::RecordingDevice device;
  DS_DocResManager store(&device);
  gw::ScreenView view;
  gw::test::CurrentScope current(&device, &view, &store);  // the view has no picture yet
  DS_FishConstructor fish;
  fish.image.Load(spritetest::AddPicture(store, 8, 8));
  fish.spriteCount.Set(20);
  auto object = fish.CreateRuntimeObject();
  view.SetupView(640, 480, 1920, 1080, 1920, 1080, 0, false);
  object->Update(0.01f);
  float largestX = 0;
  for (const Sprite& s : ArrayOf(object).Sprites()) largestX = std::max(largestX, s.position.x);
  EXPECT_GT(largestX, 100);
}

}  // namespace
