// The sprite array through the plain background on the recording device (one indexed draw,
// the blend mode that `additive` selects, the second texture's pass, nothing drawn for an
// image without texture) and the blocks of the effect control classes, read through a
// small kind of this test.
#include <gtest/gtest.h>

#include <memory>

#include "backgrounds/ds_2d_light.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/recording_device.h"
#include "sprite_fixture.h"
#include "sprites/ds_fish_constructor.h"
#include "sprites/ds_stat_base_fx_ctrl.h"

namespace {

using gw::gfx::BlendFactor;
using gw::gfx::RecordedCall;
using spritetest::ReadKind;
using spritetest::SpriteBytes;
using spritetest::SpriteScope;
using spritetest::WriteKind;

// The draws of one frame of `object` through a started plain background.
std::vector<RecordedCall> DrawsOf(SpriteScope& scope, DS_ABObj& object) {
  DS_2D_Light background;
  // Setting up the background's device objects comes before drawing, and the screen size matches
  // the 640 x 480 recording device that SpriteScope makes.
  background.CreateDeviceObjects();
  background.SetScreenSize(640, 480);
  // Clearing here drops the calls made while setting up, so only the calls of DrawObjects are
  // returned.
  scope.device.ClearCalls();
  gw::SceneDrawable* drawables[] = {&object};
  background.DrawObjects(drawables, 0);
  std::vector<RecordedCall> draws;
  // Each draw is copied out of the device's record, so the result holds values and not pointers
  // into that record.
  for (const RecordedCall* c : scope.device.Draws()) draws.push_back(*c);
  return draws;
}

TEST(SpriteDrawing, BlendModesAndTheSecondTexturePass) {
  struct Case {
    int additive;
    bool second;
    BlendFactor firstDest, secondDest;
  };
  // With one image, additive 0 blends with InvSrcAlpha and 1 or 2 with One. With a second image
  // the first pass is always InvSrcAlpha, and only additive 1 gives the second pass One.
  for (const Case& c : {Case{0, false, BlendFactor::InvSrcAlpha, {}}, Case{1, false, BlendFactor::One, {}},
                        Case{2, false, BlendFactor::One, {}}, Case{0, true, BlendFactor::InvSrcAlpha, BlendFactor::InvSrcAlpha},
                        Case{1, true, BlendFactor::InvSrcAlpha, BlendFactor::One},
                        Case{2, true, BlendFactor::InvSrcAlpha, BlendFactor::InvSrcAlpha}}) {
    SCOPED_TRACE(testing::Message() << "additive " << c.additive << " second " << c.second);
    SpriteScope scope;
    DS_FishConstructor fish;
    fish.image.Load(spritetest::AddPicture(scope.store, 8, 8));
    // A second, smaller green picture, so its texture differs from the first image's, as checked
    // below.
    if (c.second) fish.secondImage.Load(spritetest::AddPicture(scope.store, 4, 4, 0xFF00FF00u));
    fish.additive.Set(c.additive);
    fish.spriteCount.Set(3);
    fish.spriteSize.Set(20);
    auto object = fish.CreateRuntimeObject();
    // Update runs before drawing so the sprite quads are filled.
    object->Update(0.1f);
    const std::vector<RecordedCall> draws = DrawsOf(scope, *object);
    // One draw for the image, plus one for the second texture's pass.
    ASSERT_EQ(draws.size(), c.second ? 2u : 1u);
    EXPECT_EQ(draws[0].kind, RecordedCall::Kind::DrawIndexed);
    // Three sprites of two triangles each give 6 primitives.
    EXPECT_EQ(draws[0].primitiveCount, 6u);  // all three sprites in one draw
    EXPECT_TRUE(draws[0].state.blend.enable);
    EXPECT_EQ(draws[0].state.blend.dest, c.firstDest);
    if (c.second) {
      EXPECT_EQ(draws[1].state.blend.dest, c.secondDest);
      EXPECT_NE(draws[1].state.textures[0], draws[0].state.textures[0]);
    }
  }
}

TEST(SpriteDrawing, AnImageWithoutTextureDrawsNothing) {
  SpriteScope scope;
  DS_FishConstructor fish;
  // A link whose file was never added to the store, so the image has no texture.
  fish.image.Load({u"C:\\not\\embedded.png", 5});  // a file the show does not carry
  fish.spriteCount.Set(3);
  auto object = fish.CreateRuntimeObject();
  object->Update(0.1f);
  EXPECT_TRUE(DrawsOf(scope, *object).empty());
}

// The smallest concrete single-sprite effect: the block of the control classes only.
class TestSpotEffect final : public DS_StatBaseFXCtrl {
 public:
  TestSpotEffect() = default;
  TestSpotEffect(const TestSpotEffect&) = default;
  std::u16string_view ClassName() const override { return u"TestSpotEffect"; }
  uint32_t CurrentVersion() const override { return 1; }
  // Only the control classes' block is written, so the stream in the test below holds just those
  // blocks.
  void Serialize(gw::Archive& ar, uint32_t) override { SerializeStatFxBlock(ar); }
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override { return std::make_unique<TestSpotEffect>(*this); }
  bool ApplyEffect(DS_ABRender&, ParticleGeomArray&) override { return true; }
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override { return nullptr; }
};

TEST(EffectControls, DefaultsAtThePictureCentreAndBlocksOfEachVersion) {
  // A 1000 x 600 picture puts the default position at its centre, (500, 300).
  SpriteScope scope(1000, 600);
  TestSpotEffect fresh;
  EXPECT_EQ(fresh.position.Value(), (D3DXVECTOR3{500, 300, 0}));
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    const float fractions[4] = {0, 1, 0, 1};
    SpriteBytes b;
    // Position (10, 20, 0) follows the block's version; version 2 adds height 64 and width 128,
    // and version 1 leaves both at 0.
    b.Str(u"TestSpotEffect").U32(1).Str(u"DS_StatBaseFXCtrl").U32(version).F(10).F(20).F(0);
    if (version >= 2) b.U32(64).U32(128);
    // The effect file link carries number 77, read back through effectFile.
    b.Str(u"DS_BaseFXCtrl").U32(1).Str(u"DS_FXParticleSystemCtrl").U32(1).Link(u"common_res.dll", 77);
    b.Str(u"DS_BaseSpriteProp").U32(7).ViewBlock(2, fractions).U32(2).U32(30).U32(0).I32(0).U32(0xFFFFFF);
    b.F(0).F(0).F(1).F(1).F(1).Link(u"", 0).Link(u"", 0).U32(1).F(0).U32(1).F(0).B8(false);
    b.I32(0).I32(0).I32(0).I32(0).U32(100);
    // Starting at 99 shows that ReadKind wrote the count when the check below finds 0.
    size_t left = 99;
    auto spot = ReadKind<TestSpotEffect>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(spot->position.Value(), (D3DXVECTOR3{10, 20, 0}));
    EXPECT_EQ(spot->height.Value(), version >= 2 ? 64u : 0u);
    EXPECT_EQ(spot->width.Value(), version >= 2 ? 128u : 0u);
    EXPECT_EQ(spot->effectFile.Number(), 77);
    EXPECT_EQ(spot->spriteCount.Value(), 2u);
    const std::vector<uint8_t> written = WriteKind(*spot);
    // Reading the written bytes and writing them again must give the same bytes.
    EXPECT_EQ(WriteKind(*ReadKind<TestSpotEffect>(written)), written);
    // Only the version 2 stream is compared with the hand-written one; the version 1 stream is
    // checked only by the round trip.
    if (version == 2) {
      EXPECT_EQ(written, b.Get());
    }
    // The effect from the store, shared by a clone.
    spot->LoadEffect();
    ASSERT_NE(spot->Effect(), nullptr);
    auto clone = spot->Clone();
    // The clone holds the same effect pointer as the original, not a new load.
    EXPECT_EQ(static_cast<TestSpotEffect&>(*clone).Effect(), spot->Effect());
  }
}

}  // namespace
