// The sprite animations drawn on the headless GL device over a picture through the plain
// background: each is visible where it should be, moves (the sequence steps, the walker
// walks, the wanderers wander), fades with its timeline, and the wanderers replay the same
// frames from the same seed and others from another. Every frame is written to
// <build>/animations_render/<name>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "animation_fixture.h"
#include "animations/ds_brown_animation.h"
#include "animations/ds_path_animtion.h"
#include "animations/ds_static_animation.h"
#include "base/random.h"
#include "support/frames.h"
#include "support/render_device.h"

namespace {

// Width and height of the headless device and the scene; CountChanged and the wanderers' scan walk
// every pixel of this area.
constexpr uint32_t kW = 128, kH = 96;
// The one colour that fills the scene's picture, so any pixel an animation leaves alone reads back
// as this colour; HalfOver blends against it.
constexpr uint32_t kPicture = 0xFF203040u;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Largest absolute difference over the red, green and blue bytes of pixel (x, y); the fourth byte
// is never compared.
int Diff(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, uint32_t x, uint32_t y) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
  return d;
}
// Counts the pixels whose Diff is above `by`; with `by` = 0 any change at all is counted.
int CountChanged(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, int by) {
  int n = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) n += Diff(a, b, x, y) > by ? 1 : 0;
  return n;
}
// Packs the pixel into 0xRRGGBB so that failure messages print it in hex.
uint32_t Rgb(const gw::gfx::Pixels& p, uint32_t x, uint32_t y) {
  const uint8_t* c = p.At(x, y);
  return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}
// Whether pixel (x, y) is `argb`'s colour within `tolerance` per channel.
bool Near(const gw::gfx::Pixels& p, uint32_t x, uint32_t y, uint32_t argb, int tolerance = 3) {
  const uint8_t* c = p.At(x, y);
  // The wanted bytes come from the red, green and blue of `argb`; its alpha byte is ignored.
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  for (int k = 0; k < 3; ++k)
    if (std::abs(c[k] - want[k]) > tolerance) return false;
  return true;
}
// Half-way between the picture and `argb`.
uint32_t HalfOver(uint32_t argb) {
  // Each channel is the integer average, e.g. for kGreen: red (0x00 + 0x20) / 2 = 0x10, green
  // (0xFF + 0x30) / 2 = 0x97, blue (0x00 + 0x40) / 2 = 0x20, giving 0xFF109720.
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) out |= (((argb >> shift & 0xFF) + (kPicture >> shift & 0xFF)) / 2) << shift;
  return out;
}

class AnimationRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a headless device, scene_ stays null, HasDevice answers false and every test returns
    // at once without checking anything.
    device_ = gw::test::HeadlessDevice(kW, kH);
    if (!device_) return;
    // The scene's picture is kW × kH pixels, all kPicture.
    scene_ = std::make_unique<ptest::ParticleScene>(*device_, kW, kH, std::vector<uint32_t>(kW * kH, kPicture));
    // A frame with no objects, kept as the baseline that the "off" and "no effect" checks must
    // match.
    picture_ = Frame({}, "picture");
  }
  // The scene goes first, while the device it was built on still exists.
  void TearDown() override { scene_.reset(); }
  bool HasDevice() const { return scene_ != nullptr; }

  // Draws `objects` over the picture and reads the frame back, saving it under `name`.
  gw::gfx::Pixels Frame(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    scene_->Frame(objects);
    return gw::test::ReadFrame(*device_, "animations_render", name);
  }
  // Intensity 0.5 (mode 2, loop time half-way up an envelope's fade-in) or 0 (outside it).
  static void Fade(DS_ABObj& obj, bool half) {
    obj.Description().Timeline().mode.Load(2);
    obj.Description().Timeline().InsertEnvelope({0, 10, 2, 8});
    obj.SetLoopTime(half ? 1.0f : 20.0f);
  }

  std::unique_ptr<gw::gfx::Device> device_;
  std::unique_ptr<ptest::ParticleScene> scene_;
  gw::gfx::Pixels picture_;
};

TEST_F(AnimationRender, StaticAnimationPlaysItsSequenceInItsRectangleAndFades) {
  if (!HasDevice()) return;
  DS_StaticAnimation g;
  g.textures.push_back(atest::Sequence(scene_->Store(), {kRed, kGreen, kBlue}, 3, 0.1f, 16, 16));
  g.rect.corner[0].Load({32, 16, 0});
  g.rect.corner[1].Load({32, 80, 0});
  g.rect.corner[2].Load({96, 16, 0});
  g.rect.corner[3].Load({96, 80, 0});
  // frameClock 100 scales to 1.0, the same as the real-time default in the stream test.
  g.frameClock.Set(100);
  auto obj = atest::Create(g);
  obj->UpdateFrame(0.05f);
  const gw::gfx::Pixels first = Frame({obj.get()}, "static_frame0");
  // (64, 48) is the centre of the rectangle spanning x 32–96 and y 16–80.
  EXPECT_TRUE(Near(first, 64, 48, kRed)) << std::hex << Rgb(first, 64, 48);
  // (33, 17) lies one pixel inside the top-left corner, so the sprite fills the rectangle right to
  // its edge.
  EXPECT_TRUE(Near(first, 33, 17, kRed));
  EXPECT_TRUE(Near(first, 10, 10, kPicture));
  // x = 100 is right of the rectangle's edge at x = 96.
  EXPECT_TRUE(Near(first, 100, 48, kPicture));
  obj->UpdateFrame(0.2f);
  const gw::gfx::Pixels second = Frame({obj.get()}, "static_frame1");
  EXPECT_TRUE(Near(second, 64, 48, kGreen)) << std::hex << Rgb(second, 64, 48);

  Fade(*obj, true);
  EXPECT_TRUE(Near(Frame({obj.get()}, "static_half"), 64, 48, HalfOver(kGreen), 4));
  Fade(*obj, false);
  // Outside the envelope no pixel may differ from the picture by more than 1.
  EXPECT_EQ(CountChanged(Frame({obj.get()}, "static_off"), picture_, 1), 0);

  // Without its effect nothing can be drawn.
  DS_StaticAnimation none = g;
  // A copy of g whose effect points to number 9999 in the module; the frame must then equal the
  // picture.
  none.effectFile.Load({u"common_res.dll", 9999});
  auto bare = atest::Create(none);
  bare->UpdateFrame(0.05f);
  EXPECT_EQ(CountChanged(Frame({bare.get()}, "static_no_effect"), picture_, 1), 0);
}

TEST_F(AnimationRender, PathAnimationWalksAndFacesItsWay) {
  if (!HasDevice()) return;
  // Left half red, right half green: the side it faces is green.
  std::vector<uint32_t> texels(16 * 16);
  // Columns 0–7 of each 16-texel row are red and columns 8–15 are green.
  for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = i % 16 < 8 ? kRed : kGreen;
  ResourceLink link = *(*scene_->Store().Links(ptest::AddPicture(scene_->Store(), 16, 16, texels)))[0];
  DS_PathAnimtion g;
  g.textures.push_back(scene_->Store().ImageLinkFromLinks({&link, 1}, {}));
  // A straight path 96 pixels long along y = 48, from x = 16 to x = 112.
  g.path = {{16, 48, 0}, {112, 48, 0}};
  g.travelSpeed.Set(20);   // 60 pixels per second
  g.spriteScale.Set(150);  // 24 x 24
  g.orientation.Load(DS_PathAnimtion::kMirrorLeft);
  auto obj = atest::Create(g);
  auto& walker = static_cast<DS_PathAnimtion&>(obj->Generator());
  float t = 0;
  // Steps the shared clock t by 0.05 s up to `end`, passing absolute times to UpdateFrame; the
  // 1e-4 margin stops float drift from adding an extra step.
  auto playTo = [&](float end) {
    for (; t < end - 1e-4f; t += 0.05f) obj->UpdateFrame(t + 0.05f);
  };
  // 0.5 s × 60 px/s = 30 px; 16 + 30 = 46.
  playTo(0.5f);  // 30 pixels along: centred on x = 46
  ASSERT_NEAR(walker.CurrentPosition().x, 46, 1e-3f);
  const gw::gfx::Pixels right = Frame({obj.get()}, "path_walking_right");
  // Walking right, the sprite is not mirrored: red 6 px left of the centre and green 6 px right of
  // it, on the side it faces.
  EXPECT_TRUE(Near(right, 40, 48, kRed));
  EXPECT_TRUE(Near(right, 52, 48, kGreen));
  // 18 px above the centre, beyond the sprite's half-height of 12.
  EXPECT_TRUE(Near(right, 46, 30, kPicture));
  EXPECT_TRUE(Near(right, 20, 48, kPicture));
  // Exactly the 24 × 24 square changes by more than 10, so the sprite is drawn at 1.5 × 16 texels.
  EXPECT_EQ(CountChanged(right, picture_, 10), 24 * 24);

  // 2.5 s × 60 = 150 px: 96 px takes it to x = 112, and the other 54 px back gives 112 − 54 = 58.
  playTo(2.5f);  // 150 pixels: to the end (96) and 54 back, centred on x = 58
  ASSERT_NEAR(walker.CurrentPosition().x, 58, 1e-3f);
  const gw::gfx::Pixels left = Frame({obj.get()}, "path_walking_left");
  // Walking left, the image is mirrored, so green is now on the left.
  EXPECT_TRUE(Near(left, 52, 48, kGreen));
  EXPECT_TRUE(Near(left, 64, 48, kRed));
  // 14 px left of the centre, outside the half-width of 12.
  EXPECT_TRUE(Near(left, 44, 48, kPicture));

  Fade(*obj, true);
  obj->UpdateFrame(t + 0.05f);  // the fill takes the intensity
  const gw::gfx::Pixels half = Frame({obj.get()}, "path_half");
  // The position is read after the extra update, which has moved the walker on from x = 58.
  const uint32_t x = static_cast<uint32_t>(walker.CurrentPosition().x);
  EXPECT_TRUE(Near(half, x - 6, 48, HalfOver(kGreen), 4) && Near(half, x + 6, 48, HalfOver(kRed), 4))
      << std::hex << Rgb(half, x - 6, 48) << " " << Rgb(half, x + 6, 48);
  Fade(*obj, false);
  obj->UpdateFrame(t + 0.1f);
  EXPECT_EQ(CountChanged(Frame({obj.get()}, "path_off"), picture_, 1), 0);
}

TEST_F(AnimationRender, WanderersShowMoveAndReplayTheirSeed) {
  if (!HasDevice()) return;
  DS_BrownAnimation g;
  // Both colours have a red byte of 0xFF, which the half-intensity check reads.
  g.textures.push_back(atest::Sequence(scene_->Store(), {0xFFFFA040u, 0xFFFFD080u}, 2, 0.2f, 8, 8));
  // Only corners 0 and 3 are set, giving a region from (24, 24) to (104, 72).
  g.region.corner[0].Load({24, 24, 0});
  g.region.corner[3].Load({104, 72, 0});
  g.wandererCount.Load(6);
  g.spriteScale.Set(100);
  g.wanderSpeed.Set(25);
  // Seeds gw::srand before Create, so equal seeds are expected to give equal wanderers; each call
  // builds a fresh object and steps it from 0.05 s to `end`.
  auto play = [&](float end, uint32_t seed) {
    gw::srand(seed);
    std::shared_ptr<DS_ParticlesObj> obj = atest::Create(g);
    for (float t = 0.05f; t <= end + 1e-4f; t += 0.05f) obj->UpdateFrame(t);
    return obj;
  };
  auto obj = play(1.0f, 42);
  const gw::gfx::Pixels first = Frame({obj.get()}, "wanderers_1s");
  // Six squares of 8 x 8 (some may overlap), all near the region.
  EXPECT_GT(CountChanged(first, picture_, 30), 3 * 64);
  EXPECT_LE(CountChanged(first, picture_, 30), 6 * 64);
  int outside = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      // "Near" means within 14 px of the region, i.e. x in 10–118 and y in 10–86; any changed
      // pixel beyond that counts as outside.
      const bool near = x + 14 >= 24 && x <= 104 + 14 && y + 14 >= 24 && y <= 72 + 14;
      outside += !near && Diff(first, picture_, x, y) > 1 ? 1 : 0;
    }
  EXPECT_EQ(outside, 0);

  // The same object carries on to 2 s and must differ from its 1 s frame by more than three
  // squares' worth of pixels.
  for (float t = 1.05f; t <= 2.0f + 1e-4f; t += 0.05f) obj->UpdateFrame(t);
  EXPECT_GT(CountChanged(Frame({obj.get()}, "wanderers_2s"), first, 30), 3 * 64);

  auto again = play(1.0f, 42);
  // Same seed, same frame: a tolerance of 0 allows no differing byte.
  EXPECT_EQ(CountChanged(Frame({again.get()}, "wanderers_1s_again"), first, 0), 0);
  auto other = play(1.0f, 4242);
  // Another seed has to move more than one square's worth of pixels.
  EXPECT_GT(CountChanged(Frame({other.get()}, "wanderers_1s_seed4242"), first, 30), 64);

  Fade(*again, true);
  again->UpdateFrame(1.05f);
  const gw::gfx::Pixels half = Frame({again.get()}, "wanderers_half");
  const D3DXVECTOR3 p = static_cast<DS_BrownAnimation&>(again->Generator()).particles[0].position;
  const uint32_t px = static_cast<uint32_t>(p.x), py = static_cast<uint32_t>(p.y);
  const uint8_t* c = half.At(px, py);
  // Half-way between the picture's red (0x20) and the square's (0xFF).
  EXPECT_NEAR(c[0], (0x20 + 0xFF) / 2, 6);
  Fade(*again, false);
  again->UpdateFrame(1.1f);
  EXPECT_EQ(CountChanged(Frame({again.get()}, "wanderers_off"), picture_, 1), 0);
}

TEST_F(AnimationRender, BuiltInSequencesPlay) {
  if (!HasDevice()) return;
  // The lantern flame (107) flickering in a rectangle, and the gull (123) flying left.
  DS_StaticAnimation lantern;
  lantern.textures.emplace_back();
  lantern.textures[0].Load({u"common_res.dll", 107});
  lantern.textureMode = 1;
  // The rectangle spans x 8–48 and y 8–88, the area scanned for flame pixels below.
  lantern.rect.corner[0].Load({8, 8, 0});
  lantern.rect.corner[1].Load({8, 88, 0});
  lantern.rect.corner[2].Load({48, 8, 0});
  lantern.rect.corner[3].Load({48, 88, 0});
  lantern.frameClock.Set(100);
  DS_PathAnimtion gull;
  gull.textures.emplace_back();
  gull.textures[0].Load({u"common_res.dll", 123});
  gull.textureMode = 1;
  // Starts at x = 120 and flies left towards x = 60 along y = 40.
  gull.path = {{120, 40, 0}, {60, 40, 0}};
  gull.travelSpeed.Set(10);
  gull.spriteScale.Set(40);  // 64 x 45
  gull.orientation.Load(DS_PathAnimtion::kMirrorLeft);
  auto flame = atest::Create(lantern);
  auto bird = atest::Create(gull);
  ASSERT_EQ(static_cast<DS_StaticAnimation&>(flame->Generator()).TextureSet(0)->FrameCount(), 24u);
  ASSERT_EQ(static_cast<DS_PathAnimtion&>(bird->Generator()).TextureSet(0)->FrameCount(), 8u);
  flame->UpdateFrame(0.05f);
  bird->UpdateFrame(0.05f);
  const gw::gfx::Pixels first = Frame({flame.get(), bird.get()}, "builtin_first");
  // The flame is bright and warm; the gull's white body shows.
  int flamePixels = 0;
  for (uint32_t y = 8; y < 88; ++y)
    for (uint32_t x = 8; x < 48; ++x) flamePixels += first.At(x, y)[0] > 200 && first.At(x, y)[2] < 140 ? 1 : 0;
  EXPECT_GT(flamePixels, 40);
  int white = 0;
  for (uint32_t y = 20; y < 64; ++y)
    for (uint32_t x = 64; x < 128; ++x) white += first.At(x, y)[0] > 200 && first.At(x, y)[2] > 200 ? 1 : 0;
  EXPECT_GT(white, 60);
  // Later: another flame frame, the gull further left with its wings elsewhere.
  for (float t = 0.1f; t <= 0.5f; t += 0.05f) {
    flame->UpdateFrame(t);
    bird->UpdateFrame(t);
  }
  const gw::gfx::Pixels later = Frame({flame.get(), bird.get()}, "builtin_later");
  int flameChanged = 0;
  for (uint32_t y = 8; y < 88; ++y)
    for (uint32_t x = 8; x < 48; ++x) flameChanged += Diff(first, later, x, y) > 20 ? 1 : 0;
  EXPECT_GT(flameChanged, 20);
  // Across the whole frame, more than 200 pixels change by over 30 between the two times.
  EXPECT_GT(CountChanged(first, later, 30), 200);
}

}  // namespace
