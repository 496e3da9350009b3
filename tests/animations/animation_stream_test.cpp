// Every block version of the sprite animations from hand-written bytes: what each version
// reads, what older versions leave at their defaults, the newest written back to the same
// bytes, reading through the registry, and hostile paths refused.
#include <gtest/gtest.h>

#include <vector>

#include "../particles/particle_fixture.h"
#include "animations/ds_brown_animation.h"
#include "animations/ds_path_animtion.h"
#include "animations/ds_static_animation.h"
#include "base/error.h"
#include "classes/register_all_classes.h"

namespace {

using ptest::Bytes;
using ptest::ReadKind;
using ptest::WriteKind;

// The texture block every kind's bytes end with: texture 107 and effect 116 from the module, mode
// 1, which the static test reads back.
Bytes::Tex Texture() {
  Bytes::Tex tex;
  tex.textures = {{u"common_res.dll", 107}};
  tex.effectModule = u"common_res.dll";
  tex.effectNumber = 116;
  tex.textureMode = 1;
  return tex;
}

// Class name, version 1, frame clock 150 and play-backwards 1, then a version 2 rectangle block,
// then a version 1 static generator holding the position and the texture block.
std::vector<uint8_t> StaticBlock() {
  Bytes b;
  b.Str(u"DS_StaticAnimation").U32(1).U32(150).I32(1).Str(u"DS_SingleRectGN").U32(2);
  // Four corners of x, y, z; corner 3 is (40, 90, 0).
  for (float v : {10.f, 20.f, 0.f, 10.f, 90.f, 0.f, 40.f, 20.f, 0.f, 40.f, 90.f, 0.f}) b.F(v);
  return b.Str(u"DS_StaticGenerator").U32(1).Vec(25, 55, 0).TexBlock(Texture()).Get();
}

std::vector<uint8_t> BrownBlock(uint32_t version) {
  Bytes b;
  // The five values after the version are what the wanderer settings below are read from; version
  // 2 adds a sixth, the frame clock 40 (scaled 0.4).
  b.Str(u"DS_BrownAnimation").U32(version).U32(6).U32(50).U32(50).U32(10).U32(5);
  if (version >= 2) b.U32(40);
  b.Str(u"DS_ParticleRctRgnGenerator").U32(1);
  // Region corners; corner 3, (300, 200, 0), is what Settings().right reports as 300.
  for (float v : {100.f, 100.f, 0.f, 300.f, 100.f, 0.f, 100.f, 200.f, 0.f, 300.f, 200.f, 0.f}) b.F(v);
  return b.TexBlock(Texture()).Get();
}

std::vector<uint8_t> PathBlock(uint32_t version, int32_t count = 3) {
  Bytes b;
  // Speed 20 (scaled 60), scale 75 (0.75), orientation 2, mirror vertical 1 and mirror horizontal
  // 0; version 2 adds a frame clock of 250.
  b.Str(u"DS_PathAnimtion").U32(version).U32(20).U32(75).I32(2).I32(1).I32(0);
  if (version >= 2) b.U32(250);
  b.Str(u"DS_PathGenerator").U32(1).I32(count);
  // The points are (100i, 50 × (i % 2), 0); for 3 points: (0, 0), (100, 50), (200, 0). The signed
  // count lets a negative length be written.
  for (int i = 0; i < count; ++i) b.Vec(100.0f * i, 50.0f * (i % 2), 0);
  return b.TexBlock(Texture()).Get();
}

TEST(AnimationStream, StaticAnimationReadsItsBlockAndWritesTheSameBytes) {
  const auto bytes = StaticBlock();
  // Starts at 1 so that a 0 afterwards shows the reader used every byte.
  size_t left = 1;
  auto g = ReadKind<DS_StaticAnimation>(bytes, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(g->frameClock.Value(), 150u);
  EXPECT_FLOAT_EQ(g->frameClock.Scaled(), 1.5f);  // assigned through Set: the scale follows
  EXPECT_EQ(g->playBackwards.Value(), 1);
  EXPECT_EQ(g->rect.corner[3].Value(), (D3DXVECTOR3{40, 90, 0}));
  EXPECT_EQ(g->position.Value(), (D3DXVECTOR3{25, 55, 0}));
  ASSERT_EQ(g->textures.size(), 1u);
  EXPECT_EQ(g->textures[0].Number(), 107);
  EXPECT_EQ(g->textureMode, 1);
  EXPECT_EQ(g->effectFile.Number(), 116);
  // Writing reproduces the source block byte for byte.
  EXPECT_EQ(WriteKind(*g), bytes);
}

TEST(AnimationStream, BrownAnimationVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    size_t left = 1;
    auto g = ReadKind<DS_BrownAnimation>(BrownBlock(version), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(g->wandererCount.Value(), 6u);
    EXPECT_FLOAT_EQ(g->spriteScale.Scaled(), 0.5f);
    EXPECT_FLOAT_EQ(g->wanderSpeed.Scaled(), 2.0f);
    EXPECT_FLOAT_EQ(g->changePeriod.Scaled(), 0.25f + 0.8f);
    EXPECT_FLOAT_EQ(g->steerTime.Scaled(), 0.02f + 0.1f);
    // Version 1 has no frame clock: real time.
    EXPECT_EQ(g->frameClock.Value(), version >= 2 ? 40u : 100u);
    EXPECT_FLOAT_EQ(g->frameClock.Scaled(), version >= 2 ? 0.4f : 1.0f);
    EXPECT_EQ(g->region.corner[3].Value(), (D3DXVECTOR3{300, 200, 0}));
    // The wanderers read what was read.
    EXPECT_EQ(g->Settings().right, 300.0f);
    EXPECT_FLOAT_EQ(g->Settings().speedFactor, 2.0f);
    // Written in the newest layout, which reads back to the same bytes.
    const auto written = WriteKind(*g);
    // Only version 2 bytes can equal the written bytes, because version 1 is written back in the
    // newest layout.
    if (version == 2) {
      EXPECT_EQ(written, BrownBlock(2));
    }
    EXPECT_EQ(WriteKind(*ReadKind<DS_BrownAnimation>(written)), written);
  }
}

TEST(AnimationStream, PathAnimationVersions) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    size_t left = 1;
    auto g = ReadKind<DS_PathAnimtion>(PathBlock(version), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_FLOAT_EQ(g->travelSpeed.Scaled(), 60.0f);
    EXPECT_FLOAT_EQ(g->spriteScale.Scaled(), 0.75f);
    EXPECT_EQ(g->orientation.Value(), 2);
    EXPECT_EQ(g->mirrorVertical.Value(), 1);
    EXPECT_EQ(g->mirrorHorizontal.Value(), 0);
    EXPECT_EQ(g->frameClock.Value(), version >= 2 ? 250u : 100u);
    ASSERT_EQ(g->path.size(), 3u);
    EXPECT_EQ(g->path[1], (D3DXVECTOR3{100, 50, 0}));
    const auto written = WriteKind(*g);
    if (version == 2) {
      EXPECT_EQ(written, PathBlock(2));
    }
    EXPECT_EQ(WriteKind(*ReadKind<DS_PathAnimtion>(written)), written);
  }
  // An empty path reads (the image has nowhere to be); a negative or too long one is
  // refused before anything is made.
  EXPECT_TRUE(ReadKind<DS_PathAnimtion>(PathBlock(2, 0))->path.empty());
  EXPECT_THROW(ReadKind<DS_PathAnimtion>(PathBlock(2, -1)), gw::HResultException);
  EXPECT_THROW(ReadKind<DS_PathAnimtion>(PathBlock(2, DS_PathGenerator::kMaxPathPoints + 1)), gw::HResultException);
}

TEST(AnimationStream, TheRegistryMakesEachKindByItsName) {
  // Fills the class registry that ReadDescription picks each kind from.
  gw::RegisterAllClasses();
  struct Case {
    std::vector<uint8_t> bytes;
    const char* name;
  };
  // Brown and path are given in their version 1 layout, so the registry reads old blocks too.
  const Case cases[] = {{StaticBlock(), "DS_StaticAnimation"},
                        {BrownBlock(1), "DS_BrownAnimation"},
                        {PathBlock(1), "DS_PathAnimtion"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t left = 1;
    std::unique_ptr<DS_ABObj_Constructor> read = gw::test::ReadDescription(c.bytes, &left);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(left, 0u);
    // The kind made must report the class name its bytes began with.
    EXPECT_EQ(gw::ToUtf8(read->ClassName()), c.name);
  }
}

}  // namespace
