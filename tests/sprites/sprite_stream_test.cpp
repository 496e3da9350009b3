// The sprite blocks in every version: what each version carries, what older versions
// leave at their defaults, the conversion of version-1 images, and that writing gives the
// newest layout, which reads back to the same bytes (stream and JSON).
#include <gtest/gtest.h>

#include <memory>

#include "base/error.h"
#include "doc/json_archive.h"
#include "objects/ds_abobj.h"
#include "sprite_fixture.h"
#include "sprites/ds_bird_constructor.h"
#include "sprites/ds_fish_constructor.h"
#include "sprites/ds_stat_obj_constructor.h"

namespace {

using spritetest::ReadKind;
using spritetest::SpriteBytes;
using spritetest::WriteKind;

constexpr float kFractions[4] = {0.125f, 0.75f, 0.25f, 0.5f};

// The DS_BaseSpriteProp block of `version` with recognisable values.
SpriteBytes& SpriteBlock(SpriteBytes& b, uint32_t version) {
  // From sprite version 3 the view block is written as its version 2 with the clock speed 75
  // inside it. Older blocks carry the clock speed as the separate 80 below, which is how the fish
  // test tells the two positions apart.
  b.Str(u"DS_BaseSpriteProp").U32(version).ViewBlock(version >= 3 ? 2 : 1, kFractions, 75);
  // Read back as spriteCount 7 in every version.
  b.U32(7);                    // spriteCount
  if (version < 3) b.U32(80);  // clockSpeed, before it moved
  // The transparency of 40 is what gives the opacity of 153 checked in the fish test.
  b.U32(33).U32(40).I32(1).U32(0x00336699);  // size, transparency, additive, colour
  // Only the last of these five floats, 1.2, is checked, as sizeMax.
  b.F(0.5f).F(0.1f).F(0.9f).F(0.8f).F(1.2f);
  if (version == 1) {
    // The count 2 covers the two frame names; the third string is the second image's name, kept
    // apart as legacySecondImageName.
    b.I32(2).Str(u"/no/such/frame1.png").Str(u"/no/such/frame2.png").Str(u"/no/such/second.png");
  } else {
    // From version 2 the names are replaced by two links: the module picture numbered 121, read as
    // image, and an empty second link.
    b.Link(u"common_res.dll", 121).Link(u"", 0);
  }
  // Read as frameLayout 3, frameCount 8, frameRate 12 and sheet true; the 2.5 is not checked.
  b.U32(3).F(2.5f).U32(8).F(12).B8(true);
  // Version 1 ends with its own frame durations (count 2, then 0.1 and 0.2) and carries none of
  // the later fields.
  if (version == 1) return b.I32(2).F(0.1f).F(0.2f);
  // Each later version appends fields: 4 the module-image flag, 5 the vertical then horizontal
  // flip, 6 static geometry, 7 the animation speed 21, read back scaled as 0.21.
  if (version >= 4) b.I32(1);
  if (version >= 5) b.I32(1).I32(0);
  if (version >= 6) b.I32(1);
  if (version >= 7) b.U32(21);
  return b;
}

// Each pass builds a fish header (speeds 120 and 30) followed by one sprite block version and
// checks every field, including the defaults left by versions that lack a field.
TEST(SpriteStream, EveryVersionOfTheSpriteBlockInsideAFish) {
  for (uint32_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(version);
    spritetest::SpriteScope scope(1000, 500);
    SpriteBytes b;
    b.Str(u"DS_FishConstructor").U32(1).F(120).F(30);
    SpriteBlock(b, version);
    // Seeded with a non-zero value so that reading 0 proves the reader consumed every byte.
    size_t left = 99;
    auto fish = ReadKind<DS_FishConstructor>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(fish->maxSpeedX, 120);
    EXPECT_EQ(fish->maxSpeedY, 30);
    // The stored fractions override what the area's controls computed.
    EXPECT_EQ(fish->rangeLeft, 0.125f);
    EXPECT_EQ(fish->rangeBottom, 0.5f);
    EXPECT_EQ(fish->area.right.Value(), 20);
    EXPECT_TRUE(fish->unusedFlag);
    // Versions 1 and 2 take the separate 80; from version 3 the 75 comes out of the view block.
    EXPECT_EQ(fish->clockSpeed.Value(), version < 3 ? 80u : 75u);
    EXPECT_EQ(fish->spriteCount.Value(), 7u);
    EXPECT_EQ(fish->spriteSize.Value(), 33u);
    EXPECT_EQ(fish->Opacity(), 153);  // trunc(255 - 2.55 x 40)
    EXPECT_EQ(fish->additive.Value(), 1);
    EXPECT_EQ(fish->color.Value(), 0x00336699u);
    EXPECT_EQ(fish->sizeMax, 1.2f);
    EXPECT_EQ(fish->frameLayout, 3u);
    EXPECT_EQ(fish->frameCount, 8u);
    EXPECT_EQ(fish->frameRate, 12);
    EXPECT_TRUE(fish->sheet);
    if (version == 1) {
      EXPECT_TRUE(fish->image.Name().empty());
      ASSERT_EQ(fish->legacyImageNames.size(), 2u);
      EXPECT_EQ(fish->legacySecondImageName, u"/no/such/second.png");
      EXPECT_EQ(fish->legacyFrameDurations, (std::vector<float>{0.1f, 0.2f}));
    } else {
      EXPECT_EQ(fish->image.Number(), 121);
      EXPECT_TRUE(fish->legacyImageNames.empty());
    }
    // Fields absent from older versions keep their defaults: 0 for the flags and an unscaled speed
    // of 1.
    EXPECT_EQ(fish->moduleImage, version >= 4 ? 1 : 0);
    EXPECT_EQ(fish->flipVertical.Value(), version >= 5 ? 1 : 0);
    EXPECT_EQ(fish->staticGeometry.Value(), version >= 6 ? 1 : 0);
    EXPECT_FLOAT_EQ(fish->animationSpeed.Scaled(), version >= 7 ? 0.21f : 1.0f);

    // Written back: always the newest version, and stable from then on.
    const std::vector<uint8_t> written = WriteKind(*fish);
    auto again = ReadKind<DS_FishConstructor>(written, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(WriteKind(*again), written);
  }
}

// Version-1 frame names stay in the description and only turn into an image link on the clone held
// by the runtime object.
TEST(SpriteStream, VersionOneImagesBecomeAnImageLinkWhenTheObjectIsMade) {
  spritetest::SpriteScope scope;
  SpriteBytes b;
  b.Str(u"DS_FishConstructor").U32(1).F(80).F(50);
  SpriteBlock(b, 1);
  auto fish = ReadKind<DS_FishConstructor>(b.Get());
  auto object = fish->CreateRuntimeObject();
  const auto& clone = static_cast<const DS_FishConstructor&>(object->Description());
  EXPECT_EQ(clone.image.Name(), u"/no/such/frame1.png");
  EXPECT_EQ(clone.secondImage.Name(), u"/no/such/second.png");
  EXPECT_TRUE(clone.legacyImageNames.empty());
  EXPECT_TRUE(clone.legacyFrameDurations.empty());
  // The names point at no file, yet the set still holds one slot per name and takes the stored
  // durations.
  const auto set = scope.store.GetTextureSet(clone.image);
  EXPECT_EQ(set->textures.size(), 2u);  // two frames, neither could be read
  EXPECT_EQ(set->frameDurations, (std::vector<float>{0.1f, 0.2f}));
  // The description itself is left as it was read.
  EXPECT_EQ(fish->legacyImageNames.size(), 2u);
}

TEST(SpriteStream, VersionOneImageListsLargerThanAnySequenceAreRefused) {
  SpriteBytes b;
  b.Str(u"DS_FishConstructor").U32(1).F(80).F(50);
  b.Str(u"DS_BaseSpriteProp").U32(1).ViewBlock(1, kFractions).U32(1).U32(50).U32(0).U32(0).I32(0).U32(0);
  b.F(0).F(0).F(1).F(1).F(1);
  // One more than the limit is declared, and as many names are actually written, so the refusal
  // comes from the count itself rather than from a stream that ends early.
  b.I32(DS_BaseSpriteProp::kMaxLegacyFrames + 1);
  for (uint32_t i = 0; i <= DS_BaseSpriteProp::kMaxLegacyFrames; ++i) b.Str(u"f");
  b.Str(u"").U32(1).F(0).U32(1).F(0).B8(false).I32(0);
  EXPECT_THROW(ReadKind<DS_FishConstructor>(b.Get()), gw::HResultException);
}

// The bird record wraps a whole fish record. Its sprite block is already version 7, so writing
// must reproduce the input exactly.
TEST(SpriteStream, BirdsCarryTheWholeFishBlock) {
  SpriteBytes b;
  b.Str(u"DS_BirdConstructor").U32(1).Str(u"DS_FishConstructor").U32(1).F(90).F(20);
  SpriteBlock(b, 7);
  size_t left = 99;
  auto bird = ReadKind<DS_BirdConstructor>(b.Get(), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(bird->maxSpeedX, 90);
  EXPECT_EQ(bird->maxSpeedY, 20);
  EXPECT_EQ(WriteKind(*bird), b.Get());
}

TEST(SpriteStream, StaticObjectVersionsAndItsFlipsInTheOlderOne) {
  for (uint32_t version : {1u, 2u}) {
    for (uint32_t spriteVersion : {4u, 5u}) {
      SCOPED_TRACE(testing::Message() << version << "/" << spriteVersion);
      SpriteBytes b;
      b.Str(u"DS_StatObjConstructor").U32(version).Rect(555, 936, 363, 438, 746, 401).U32(30);
      // Only a version-1 static object stores its own two flips, both 1, right after the angle.
      if (version < 2) b.I32(1).I32(1);
      SpriteBlock(b, spriteVersion);
      size_t left = 99;
      auto stat = ReadKind<DS_StatObjConstructor>(b.Get(), &left);
      EXPECT_EQ(left, 0u);
      EXPECT_EQ(stat->objectRect.centerX.Value(), 746);
      EXPECT_EQ(stat->angle.Value(), 30u);
      // A version-5 sprite block brings its own flips (1, 0).
      const int expectH = spriteVersion >= 5 ? 0 : (version < 2 ? 1 : 0);
      const int expectV = spriteVersion >= 5 ? 1 : (version < 2 ? 1 : 0);
      EXPECT_EQ(stat->flipHorizontal.Value(), expectH);
      EXPECT_EQ(stat->flipVertical.Value(), expectV);
    }
  }
}

// A JSON round trip is judged by comparing stream bytes, so any field the JSON form dropped would
// show up as a difference.
TEST(SpriteStream, JsonCarriesEveryField) {
  SpriteBytes b;
  b.Str(u"DS_StatObjConstructor").U32(2).Rect(555, 936, 363, 438, 746, 401).U32(30);
  SpriteBlock(b, 7);
  auto stat = ReadKind<DS_StatObjConstructor>(b.Get());
  gw::JsonWriterArchive writer;
  stat->Write(writer);
  const std::string json = writer.Text();
  gw::JsonReaderArchive reader(json);
  auto back = std::make_unique<DS_StatObjConstructor>();
  gw::ObjectHeader header;
  reader.BeginObject(nullptr, header);
  back->Serialize(reader, header.version);
  reader.EndObject();
  EXPECT_EQ(WriteKind(*back), WriteKind(*stat));
}

}  // namespace
