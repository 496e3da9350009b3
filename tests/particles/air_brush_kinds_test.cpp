// The airbrush kinds over painted spots: sparkles that flash (DS_Bling), spots that show an
// image of the show's own (DS_CustomAirBrush) and waving curtains of light (DS_Aurora):
// their blocks in every version, what each frame does to the spots, and what the layers
// get.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/random.h"
#include "classes/register_all_classes.h"
#include "particles/ds_aurora.h"
#include "particles/ds_bling.h"
#include "particles/ds_custom_air_brush.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_processes.h"
#include "particle_fixture.h"

namespace {

// The airbrush block with `spots` spots in version 3 (position, five value pairs).
ptest::Bytes& AirBrushBlock(ptest::Bytes& b, uint32_t spotSize, const std::vector<std::vector<float>>& spots) {
  b.Str(u"DS_AirBrush").U32(3).U32(spotSize).U32(static_cast<uint32_t>(spots.size()));
  for (const auto& s : spots) {
    b.Vec(s[0], s[1], 0).U32(5);
    for (int k = 0; k < 5; ++k) b.F(s[2 + k]).F(s[7 + k]);
  }
  ptest::Bytes::Tex tex;
  tex.blendMode = 0;
  tex.textures = {{u"C:\\halo.png", 1}, {u"C:\\flash.png", 2}};
  return b.TexBlock(tex);
}

// x, y; properties 0..4; properties 5..9.
const std::vector<float> kSpotA = {20, 30, 0, 1, 0.5f, 0, 0, 1, 2.0f, 1, 1, 0.25f};
const std::vector<float> kSpotB = {50, 40, 0, 1, 1.0f, 0, 0, 1, 1.0f, 1, 1, 0.0f};

const ParticleQuad* Quads(const DS_ParticlesObj& obj, uint32_t layer) {
  return reinterpret_cast<const ParticleQuad*>(obj.Layer(layer)->Chunks()[0].mesh.vertices->Bytes().data());
}

// ---- DS_Bling ----

std::vector<uint8_t> BlingBlock(uint32_t version, uint32_t grow = 40, uint32_t shrink = 60) {
  ptest::Bytes b;
  // clock 100 (2.0), shrink, grow, then from version 2 spin 50 (1 rad/s) and size 20 (0.2)
  b.Str(u"DS_Bling").U32(version).U32(100).U32(shrink).U32(grow);
  if (version >= 2) b.U32(50).U32(20);
  return AirBrushBlock(b, 16, {kSpotA, kSpotB}).Get();
}

TEST(Bling, ReadsBothVersionsAndWritesTheNewest) {
  struct Case {
    uint32_t version;
    float spin, minimum;
  };
  for (const Case& c : {Case{2, 1.0f, 0.2f}, Case{1, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.version);
    const std::vector<uint8_t> bytes = BlingBlock(c.version);
    size_t left = 1;
    auto bling = ptest::ReadKind<DS_Bling>(bytes, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_FLOAT_EQ(bling->clock.Scaled(), 2.0f);
    EXPECT_FLOAT_EQ(bling->shrinkTime.Scaled(), 0.6f);  // the shrink time comes first
    EXPECT_FLOAT_EQ(bling->growTime.Scaled(), 0.4f);
    EXPECT_FLOAT_EQ(bling->spinClock.Scaled(), c.spin);  // version 1: the defaults stay
    EXPECT_FLOAT_EQ(bling->minimumSize.Scaled(), c.minimum);
    ASSERT_EQ(bling->spots.size(), 2u);
    EXPECT_EQ(bling->spots[0].property[6], 2.0f);
    EXPECT_EQ(bling->spotSize.Value(), 16u);
    if (c.version == 2) {
      EXPECT_EQ(ptest::WriteKind(*bling), bytes);
    }
  }
}

TEST(Bling, AFlashGrowsShrinksAndStartsAgain) {
  auto bling = ptest::ReadKind<DS_Bling>(BlingBlock(2));  // grow 0.4 s, shrink 0.6 s
  Particle spot({0, 0, 0});
  bling->StartFlash(spot);
  ASSERT_EQ(spot.processes.size(), 3u);
  EXPECT_FLOAT_EQ(static_cast<PLifeConst&>(*spot.processes[0]).rate, 1.0f);
  std::vector<float> sizes;
  bool alive = true;
  while (alive && sizes.size() < 200) {
    alive = spot.RunProcesses(0.01f);
    sizes.push_back(spot.Size());
  }
  // Up by 2.5 per second for 0.4 s, then down by 1/0.6 per second; life 1 at 1 s ends it
  // (a step that lands on a window's edge adds nothing, so within a step of each end).
  EXPECT_NEAR(sizes[9], 0.25f, 1e-4);
  EXPECT_NEAR(sizes[19], 0.5f, 1e-4);
  EXPECT_NEAR(*std::max_element(sizes.begin(), sizes.end()), 1.0f, 0.026f);
  EXPECT_NEAR(sizes[69], 0.5f, 0.03f);
  EXPECT_NEAR(sizes.back(), 0.0f, 0.03f);
  EXPECT_FALSE(alive);
  EXPECT_NEAR(static_cast<double>(sizes.size()), 100, 1);

  // Zero grow and shrink times stay usable: the shortest phase instead of a division by 0.
  auto sudden = ptest::ReadKind<DS_Bling>(BlingBlock(2, 0, 0));
  Particle flash({0, 0, 0});
  sudden->StartFlash(flash);
  flash.RunProcesses(0.005f);
  EXPECT_TRUE(std::isfinite(flash.Size()));
  EXPECT_GT(flash.Size(), 0.0f);
  EXPECT_FALSE(flash.RunProcesses(0.02f));  // both phases are over
}

TEST(Bling, NewSpotsStartAtARandomPointOfTheirFlash) {
  auto bling = ptest::ReadKind<DS_Bling>(BlingBlock(2));
  bling->spots.clear();
  gw::srand(77);
  const float step = 0.1f * 1.0f * static_cast<float>(gw::rand()) / 32767.0f;
  gw::srand(77);
  bling->AddSpot({5, 6, 0});
  ASSERT_EQ(bling->spots.size(), 1u);
  EXPECT_NEAR(bling->spots[0].Life(), 10 * step, 1e-5);
  EXPECT_EQ(bling->spots[0].processes.size(), 3u);
}

TEST(Bling, EverySpotFlashesInBothLayersAndTurns) {
  ptest::ParticleScope scope;
  auto description = ptest::ReadKind<DS_Bling>(BlingBlock(2));
  description->color.color.Load(0x0000FF00);
  description->color2.color.Load(0x00FF0000);
  description->color2.opacity.Set(50);
  gw::srand(3);
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(description->CreateRuntimeObject());
  auto& live = static_cast<DS_Bling&>(obj->Generator());
  ASSERT_EQ(obj->LayerCount(), 2u);
  // Stored spots flash too, each from its own point of the flash.
  for (const Particle& spot : live.spots) EXPECT_EQ(spot.processes.size(), 3u);
  EXPECT_NE(live.spots[0].Life(), live.spots[1].Life());
  int restarts = 0;
  float lastLife = live.spots[0].Life();
  for (int frame = 1; frame <= 40; ++frame) {
    obj->UpdateFrame(frame * 0.05f);
    // The flash clock runs twice as fast as the show: a new flash every 0.5 s of show.
    restarts += live.spots[0].Life() < lastLife ? 1 : 0;
    lastLife = live.spots[0].Life();
    ASSERT_EQ(obj->LayerQuadCount(0), 2u);
    ASSERT_EQ(obj->LayerQuadCount(1), 2u);
  }
  EXPECT_GE(restarts, 3);
  EXPECT_LE(restarts, 4);

  // Spot A: size factor 2, own turn 0.25 rad; the spin clock has turned 2 rad by t = 2.
  const Particle& a = live.spots[0];
  const float floor = 0.2f;
  const float scale = 2.0f * ((1 - floor) * std::max(a.Size(), 0.0f) + floor) * 16;
  const ParticleQuad& q = Quads(*obj, 1)[0];
  const float angle = 0.25f + live.spinClock.Position();
  EXPECT_NEAR(live.spinClock.Position(), 2.0f, 1e-4);
  // Vertex 2 = centre + r U + r V with U, V the turned axes.
  const float r = scale / 2;
  EXPECT_NEAR(q.v[2].x, 20 + r * std::cos(angle) - r * std::sin(angle), 1e-3);
  EXPECT_NEAR(q.v[2].y, 30 + r * std::sin(angle) + r * std::cos(angle), 1e-3);
  // Layer 0 (halo) in color2, layer 1 (flash) in color; alpha = byte x intensity x spot alpha.
  EXPECT_EQ(Quads(*obj, 0)[0].v[0].color, gw::ParticleColor(0x00FF0000, 127 / 255.0f * 0.5f));
  EXPECT_EQ(q.v[0].color, gw::ParticleColor(0x0000FF00, 127 / 255.0f * 0.5f));  // transparency 50
  EXPECT_EQ(Quads(*obj, 0)[0].v[0].x, q.v[0].x);
}

// ---- DS_CustomAirBrush ----

TEST(CustomAirBrush, ReadsItsBlockAndPlaysItsImageOnTheSpots) {
  ptest::Bytes b;
  b.Str(u"DS_CustomAirBrush").U32(1).Link(u"C:\\sparkle.seq", 5).U32(200);  // twice real time
  const std::vector<uint8_t> bytes = AirBrushBlock(b, 10, {kSpotA}).Get();
  size_t left = 1;
  auto brush = ptest::ReadKind<DS_CustomAirBrush>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(brush->image.Key().name, u"C:\\sparkle.seq");
  EXPECT_FLOAT_EQ(brush->animationClock.Scaled(), 2.0f);
  EXPECT_EQ(ptest::WriteKind(*brush), bytes);

  // The image: three frames of 0.1 s, 8 wide and 16 high.
  ptest::ParticleScope scope;
  std::vector<ResourceLink> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].path = u"C:\\sparkle" + std::u16string(1, char16_t(u'0' + i)) + u".png";
    frames[i].payload = ptest::Png(8, 16, std::vector<uint32_t>(8 * 16, 0xFF000000u | (0x40u << (8 * i))));
  }
  const std::vector<float> durations(3, 0.1f);
  brush->image = scope.store.ImageLinkFromLinks(frames, durations);
  brush->Timeline().mode.Load(2);  // envelopes, and none: intensity 0
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(brush->CreateRuntimeObject());
  auto& live = static_cast<DS_CustomAirBrush&>(obj->Generator());
  ASSERT_EQ(live.Frames().FrameCount(), 3u);
  EXPECT_FLOAT_EQ(live.spotAspect, 2.0f);
  // Spot A: size 1 (property 1), so 10 wide and 20 high.
  EXPECT_NEAR(obj->Layer(0)->Rects()[0].width, 10, 1e-4);
  EXPECT_NEAR(obj->Layer(0)->Rects()[0].height, 20, 1e-4);
  std::vector<size_t> shown;
  for (int frame = 1; frame <= 8; ++frame) {
    obj->UpdateFrame(frame * 0.04f);  // the clock moves 0.08 per frame
    shown.push_back(live.Frames().current);
  }
  // At most one change per update, whenever more than 0.1 has passed on the clock.
  EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 1, 2, 2, 0, 0, 1}));
  // Intensity 0: the spots are there but clear.
  EXPECT_EQ(Quads(*obj, 0)[0].v[0].color >> 24, 0u);
}

// ---- DS_Aurora ----

std::vector<uint8_t> AuroraBlock(uint32_t period1) {
  ptest::Bytes b;
  // clocks 100, 50, 0 (1, 0.5, 0 rad/s), periods, amplitudes 50 (0.5), 20 (0.2), 8 px,
  // height 30 px, angle 90 degrees (the sway runs down the picture)
  b.Str(u"DS_Aurora").U32(1).U32(100).U32(50).U32(0).U32(period1).U32(10).U32(0).U32(50).U32(20).U32(8);
  b.U32(30).U32(90);
  return AirBrushBlock(b, 10, {kSpotA, kSpotB}).Get();
}

TEST(Aurora, WavesStretchBrightenAndSwayTheStrips) {
  for (uint32_t period1 : {20u, 0u}) {
    SCOPED_TRACE(period1);
    const std::vector<uint8_t> bytes = AuroraBlock(period1);
    size_t left = 1;
    auto aurora = ptest::ReadKind<DS_Aurora>(bytes, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_FLOAT_EQ(aurora->waveClock1.Scaled(), 1.0f);
    EXPECT_FLOAT_EQ(aurora->amplitude3.Scaled(), 8.0f);
    EXPECT_FLOAT_EQ(aurora->heightFactor.Scaled(), 30.0f);
    EXPECT_EQ(ptest::WriteKind(*aurora), bytes);

    ptest::ParticleScope scope;
    aurora->color.color.Load(0x00FFFFFF);
    aurora->color.opacity.Set(0);
    auto obj = std::static_pointer_cast<DS_ParticlesObj>(aurora->CreateRuntimeObject());
    auto& live = static_cast<DS_Aurora&>(obj->Generator());
    for (int frame = 1; frame <= 20; ++frame) obj->UpdateFrame(frame * 0.05f);  // 1 s
    // Spot B: size 1, no turn; give it a phase and an opacity and look at its quad: as
    // wide as the spot size, as high as the height factor times the first wave.
    live.spots[1].Life() = 31.4159265f;
    live.spots[1].Alpha() = 0.5f;
    obj->UpdateFrame(1.0f);
    const float phase = 31.4159265f;
    const float c1 = live.waveClock1.Position(), c2 = live.waveClock2.Position();
    EXPECT_NEAR(c1, 1.0f, 1e-4);
    const float w1 = (period1 ? std::sin(phase / period1 + c1) : std::sin(c1)) * 0.5f + 1;
    const float w2 = std::sin(phase / 10 + c2) * 0.2f + 1;
    const float w3 = std::sin(0.0f) * 8;  // clock 3 stands still, period 3 is 0
    const gw::PictureRect rect = obj->Layer(0)->Rects()[1];
    EXPECT_NEAR(rect.width, 10, 1e-3);
    EXPECT_NEAR(rect.height, 30 * w1, 1e-3);
    EXPECT_NEAR(rect.y + rect.height / 2, 40 + w3, 1e-3);
    EXPECT_EQ(Quads(*obj, 0)[1].v[0].color, gw::ParticleColor(0x00FFFFFF, 0.5f * w2));
    // Moved back after drawing.
    EXPECT_EQ(live.spots[1].position, (D3DXVECTOR3{50, 40, 0}));
  }
}

TEST(Aurora, TheSwayFollowsTheAngleAndPaintedSpotsKeepTheirValues) {
  ptest::ParticleScope scope;
  auto aurora = ptest::ReadKind<DS_Aurora>(AuroraBlock(20));
  aurora->waveClock3.Set(100);
  aurora->period3.Set(0);
  aurora->angle.Set(0);  // sideways
  aurora->spots.clear();
  auto obj = std::static_pointer_cast<DS_ParticlesObj>(aurora->CreateRuntimeObject());
  auto& live = static_cast<DS_Aurora&>(obj->Generator());
  live.AddSpot({100, 50, 0}, 2.0f, 0.75f, 0.0f, 12.0f);
  ASSERT_EQ(live.spots.size(), 1u);
  EXPECT_EQ(live.spots[0].Life(), 12.0f);
  EXPECT_EQ(live.spots[0].Size(), 2.0f);
  EXPECT_EQ(live.spots[0].Alpha(), 0.75f);
  ASSERT_EQ(obj->LayerQuadCount(0), 1u);
  obj->UpdateFrame(0.1f);
  obj->UpdateFrame(0.6f);
  const float w3 = std::sin(live.waveClock3.Position()) * 8;
  const gw::PictureRect rect = obj->Layer(0)->Rects()[0];
  EXPECT_NEAR(rect.x + rect.width / 2, 100 + w3, 1e-3);
  EXPECT_NEAR(rect.y + rect.height / 2, 50, 1e-3);
}

TEST(AirBrushKinds, AreRegisteredByName) {
  gw::RegisterAllClasses();
  ptest::Bytes custom;
  custom.Str(u"DS_CustomAirBrush").U32(1).Link(u"common_res.dll", 231).U32(100);
  const std::vector<std::pair<std::u16string, std::vector<uint8_t>>> cases = {
      {u"DS_Bling", BlingBlock(2)}, {u"DS_Bling", BlingBlock(1)},
      {u"DS_CustomAirBrush", AirBrushBlock(custom, 4, {}).Get()}, {u"DS_Aurora", AuroraBlock(20)}};
  for (const auto& [name, bytes] : cases) {
    size_t left = 1;
    std::unique_ptr<DS_ABObj_Constructor> read = gw::test::ReadDescription(bytes, &left);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(read->ClassName(), name);
  }
}

}  // namespace
