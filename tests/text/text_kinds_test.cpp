// Text objects without a GPU: every block version from hand-written bytes, the picture
// taken from the store's GUID images (and a missing one), scrolling with its wrap-around
// and its guards, the link's pointer hooks, and the animated font's glyph sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "doc/store/current_store.h"
#include "objects/ds_abobj.h"
#include "particles/ds_particles_obj.h"
#include "particles/particle_fixture.h"
#include "params/screen_mapping.h"
#include "sprites/ds_fx_obj.h"
#include "sprites/sprite_fixture.h"
#include "sprites/sprite_scene.h"
#include "testing/store_fixtures.h"
#include "text/ds_animated_font.h"
#include "text/ds_scrolling_text_constructor.h"
#include "text/ds_static_text_constructor.h"
#include "text/ds_text_link_constructor.h"
#include "text/text_link_handler.h"

namespace {

using spritetest::ReadKind;
using spritetest::SpriteBytes;
using spritetest::WriteKind;

// The GUID that version-3 blocks carry and that TextScene's store holds an image for; tests
// compare with it to tell a GUID read from the bytes from one made at construction.
const gw::Guid kPictureGuid = storetest::MakeGuid(7);

// The sprite block of a text (count 1, colour white, no images), version 7.
SpriteBytes& SpriteBlock(SpriteBytes& b) {
  const float fractions[4] = {0, 1, 0, 1};
  // The sprite block is written field by field in the reader's order, so any change to the sprite
  // reader's layout must be mirrored here; returning b lets callers chain it after their own
  // fields.
  b.Str(u"DS_BaseSpriteProp").U32(7).ViewBlock(2, fractions, 50);
  // The first U32(1) is the sprite count; 0x00FFFFFF is the white colour the comment above names.
  b.U32(1).U32(0).U32(0).I32(0).U32(0x00FFFFFF);
  b.F(0).F(0).F(1).F(1).F(1);
  // Two empty resource keys, each an empty name with number 0, stand for no images.
  b.Link(u"", 0).Link(u"", 0);
  b.U32(1).F(0).U32(1).F(0).B8(false).I32(0).I32(0).I32(0).I32(0).U32(100);
  return b;
}

SpriteBytes& StatFxBlock(SpriteBytes& b) {
  // Three tagged blocks nest here. The static FX block holds position 300, 200, 0, height 40 and
  // width 120, the values ExpectText checks. The base FX controller and the particle-system
  // controller with its effect link follow, and then the sprite block.
  b.Str(u"DS_StatBaseFXCtrl").U32(2).F(300).F(200).F(0).U32(40).U32(120);
  b.Str(u"DS_BaseFXCtrl").U32(1).Str(u"DS_FXParticleSystemCtrl").U32(1).Link(u"common_res.dll", 170);
  return SpriteBlock(b);
}

// The static text's fields at `version`; legacy timings (fade-in, fade-out, visible,
// hidden) for version 1.
SpriteBytes& TextFields(SpriteBytes& b, uint32_t version, const uint32_t (&legacy)[4] = {500, 250, 2500, 1000}) {
  // -3, 9, "Hello", 48, 400, 1 and "Serif" are what ExpectText looks for: extra1, extra2, the
  // text, and the font's height, weight, extra and face.
  b.I32(-3).I32(9).Str(u"Hello").I32(48).U32(400).I32(1).Str(u"Serif");
  // Only version 1 carries the four legacy timings; version 2 carries neither timings nor a
  // picture.
  if (version < 2) b.U32(legacy[0]).U32(legacy[1]).U32(legacy[2]).U32(legacy[3]);
  // Only versions above 2 carry the picture's GUID, name and flag; writing false lets the tests
  // see the flag actually read, since a new text starts with true.
  if (version > 2) b.Guid(kPictureGuid).Str(u"title.png").B8(false);
  return StatFxBlock(b);
}

// Checks only the fields every version shares, so it serves static, scrolling and link texts
// alike.
void ExpectText(const DS_StaticTextConstructor& t) {
  EXPECT_EQ(t.extra1.Value(), -3);
  EXPECT_EQ(t.extra2.Value(), 9);
  EXPECT_EQ(t.text.Value(), u"Hello");
  EXPECT_EQ(t.font.height, 48);
  EXPECT_EQ(t.font.weight, 400);
  EXPECT_EQ(t.font.extra, 1);
  EXPECT_EQ(t.font.face, u"Serif");
  EXPECT_EQ(t.position.Value(), (D3DXVECTOR3{300, 200, 0}));
  EXPECT_EQ(t.height.Value(), 40u);
  EXPECT_EQ(t.width.Value(), 120u);
}

TEST(TextDefaults, ANewTextHasItsOwnGuidTheFontAndTheTextEffect) {
  spritetest::SpriteScope scope(1000, 500);
  DS_StaticTextConstructor a, b;
  // Each construction makes its own non-null GUID, while Clone keeps the original's.
  EXPECT_NE(a.imageGuid, b.imageGuid);
  EXPECT_NE(a.imageGuid, gw::Guid{});
  EXPECT_EQ(a.font.height, 32);
  EXPECT_EQ(a.font.weight, 700);
  EXPECT_EQ(a.font.extra, 0);
  EXPECT_EQ(a.font.face, u"Arial");
  EXPECT_TRUE(a.imageFlag);
  EXPECT_EQ(a.Timeline().fadeStyle.Value(), 1);
  EXPECT_EQ(a.spriteCount.Value(), 1u);
  EXPECT_EQ(a.effectFile.Number(), DS_StaticTextConstructor::kTextEffect);
  auto copy = a.Clone();
  EXPECT_EQ(static_cast<DS_StaticTextConstructor&>(*copy).imageGuid, a.imageGuid) << "a copy keeps the key";
}

TEST(TextStreams, StaticTextEveryVersion) {
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    SpriteBytes b;
    b.Str(u"DS_StaticTextConstructor").U32(version);
    TextFields(b, version);
    DS_StaticTextConstructor fresh;
    // left starts at 99 so that a reader that never sets it cannot pass the check for 0.
    size_t left = 99;
    auto t = ReadKind<DS_StaticTextConstructor>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    ExpectText(*t);
    // Only version 3 round-trips byte for byte; older versions come back written as the newest, so
    // the second round trip below compares fresh output with itself.
    if (version == 3) {
      EXPECT_EQ(t->imageGuid, kPictureGuid);
      EXPECT_EQ(t->imageName, u"title.png");
      EXPECT_FALSE(t->imageFlag);
      EXPECT_EQ(WriteKind(*t), b.Get()) << "written back byte for byte";
    } else {
      EXPECT_NE(t->imageGuid, kPictureGuid) << "older blocks keep the GUID made at construction";
      EXPECT_TRUE(t->imageFlag);
    }
    if (version == 1) {
      // Visible 2500, hidden 1000, fade-in 500, fade-out 250 ms, in hundredths.
      const DS_TimeLineControl& tl = t->Timeline();
      // Visible and hidden times set both the minimum and the maximum of their ranges to the same
      // converted value.
      EXPECT_EQ(tl.visibleDuration.minimum.Value(), 250u);
      EXPECT_EQ(tl.visibleDuration.maximum.Value(), 250u);
      EXPECT_EQ(tl.hiddenDuration.minimum.Value(), 100u);
      EXPECT_EQ(tl.hiddenDuration.maximum.Value(), 100u);
      EXPECT_EQ(tl.fadeIn.Value(), 50u);
      EXPECT_EQ(tl.fadeOut.Value(), 25u);
    } else {
      // Versions 2 and 3 carry no timings of their own, so the fade-out is whatever the object
      // block supplies.
      EXPECT_EQ(t->Timeline().fadeOut.Value(), 50u) << "the timeline as read";
    }
    const std::vector<uint8_t> written = WriteKind(*t);
    // A second read of the written bytes must write them back unchanged, whichever version was
    // read first.
    auto again = ReadKind<DS_StaticTextConstructor>(written, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(WriteKind(*again), written);
  }
}

TEST(TextStreams, VersionOneWithNoVisibleTimeIsAlwaysOn) {
  SpriteBytes b;
  b.Str(u"DS_StaticTextConstructor").U32(1);
  // The object block's timeline says mode 0 too; make it 2 by hand so the change shows.
  std::vector<uint8_t> bytes = TextFields(b, 1, {700, 800, 0, 900}).Get();
  auto t = ReadKind<DS_StaticTextConstructor>(bytes);
  t->Timeline().mode.Load(2);
  auto again = ReadKind<DS_StaticTextConstructor>(bytes);
  // A visible time of 0 in the legacy timings turns into mode 0, always on, on a fresh read of the
  // same bytes.
  EXPECT_EQ(again->Timeline().mode.Value(), 0);
  EXPECT_EQ(again->Timeline().fadeIn.Value(), 50u) << "the other legacy values are ignored";
  EXPECT_EQ(again->Timeline().visibleDuration.maximum.Value(), 100u);
}

TEST(TextStreams, ScrollingAndLinkBlocks) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    SpriteBytes b;
    // A scrolling block holds period 250 and direction 3, then from version 2 the tile height and
    // width, then the whole static-text block at version 3.
    b.Str(u"DS_ScrollingTextConstructor").U32(version).U32(250).I32(3);
    if (version >= 2) b.F(40).F(60);
    b.Str(u"DS_StaticTextConstructor").U32(3);
    TextFields(b, 3);
    size_t left = 99;
    auto s = ReadKind<DS_ScrollingTextConstructor>(b.Get(), &left);
    EXPECT_EQ(left, 0u);
    ExpectText(*s);
    EXPECT_EQ(s->imageGuid, kPictureGuid);
    EXPECT_EQ(s->period.Value(), 250u);
    EXPECT_EQ(s->direction.Value(), 3);
    // Version 1 has no tile sizes, so both stay at 0.
    EXPECT_EQ(s->tileHeight, version >= 2 ? 40.0f : 0.0f);
    EXPECT_EQ(s->tileWidth, version >= 2 ? 60.0f : 0.0f);
    // Only version 2 round-trips exactly; version 1 comes back written as the newest.
    if (version == 2) EXPECT_EQ(WriteKind(*s), b.Get());
  }
  SpriteBytes l;
  // The link block holds its link value 77 and then a static-text block of version 2, which
  // carries no picture GUID.
  l.Str(u"DS_TextLinkConstructor").U32(1).U32(77).Str(u"DS_StaticTextConstructor").U32(2);
  TextFields(l, 2);
  size_t left = 99;
  auto link = ReadKind<DS_TextLinkConstructor>(l.Get(), &left);
  EXPECT_EQ(left, 0u);
  ExpectText(*link);
  EXPECT_EQ(link->linkValue.Value(), 77u);
  auto again = ReadKind<DS_TextLinkConstructor>(WriteKind(*link), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(again->linkValue.Value(), 77u);
  // The GUID made at construction survives the write and the second read, because writing uses
  // version 3, which stores it.
  EXPECT_EQ(again->imageGuid, link->imageGuid) << "written as version 3 with the GUID";
}

// ---------------------------------------------------------------------------------------
// The picture.

// A scene on the recording device whose store holds one GUID image (kPictureGuid).
struct TextScene {
  TextScene() {
    const std::string error = storetest::LoadTable(
        scene.Store(), storetest::TableFields(3, {}, {}, {}, {{kPictureGuid, u"title.png", storetest::Png(32, 8)}}), 3);
    // LoadTable answers an empty string on success and an error text otherwise.
    EXPECT_EQ(error, "");
  }
  int Draws() {
    // Calls are cleared first so the count covers this one frame only; background is subtracted so
    // only the object's own draws remain.
    device.ClearCalls();
    if (object) {
      scene.Frame({object.get()});
    } else {
      scene.Frame({});
    }
    return static_cast<int>(device.Draws().size()) - background;
  }
  gw::gfx::RecordingDevice device{320, 180};
  spritetest::SpriteScene scene{device, 320, 180};
  std::shared_ptr<DS_ABObj> object;
  int background = 0;
};

TEST(TextPicture, TakenFromTheGuidImagesAndAMissingOneDrawsNothingButKeepsRunning) {
  TextScene s;
  s.object = nullptr;
  // Measured with no object, so that later counts hold the text's draws alone.
  s.background = s.Draws();
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    DS_StaticTextConstructor d;
    if (present) d.imageGuid = kPictureGuid;
    d.width.Set(100);
    d.height.Set(20);
    s.object = d.CreateRuntimeObject();
    ASSERT_NE(dynamic_cast<DS_FXObj*>(s.object.get()), nullptr);
    const auto& clone = static_cast<const DS_StaticTextConstructor&>(s.object->Description());
    // The runtime object's description is a clone whose texture is set only when the store holds
    // the GUID's image.
    EXPECT_EQ(clone.textTexture != nullptr, present);
    spritetest::SpriteScene::RunTo(*s.object, 0, 1);
    // One sprite means one draw when the picture is there and none when it is missing, while the
    // object keeps running either way.
    EXPECT_EQ(s.Draws(), present ? 1 : 0);
    spritetest::SpriteScene::RunTo(*s.object, 1, 2);
    EXPECT_EQ(s.Draws(), present ? 1 : 0);
    const auto& array = static_cast<DS_FXObj&>(*s.object);
    ASSERT_EQ(array.Sprites().size(), 1u);
    // Half of width 100 and height 20; the sprite sits at the text's position either way.
    EXPECT_EQ(array.Sprites()[0].halfWidth, 50.0f);
    EXPECT_EQ(array.Sprites()[0].halfHeight, 10.0f);
    EXPECT_EQ(array.Sprites()[0].position, d.position.Value());
  }
}

// ---------------------------------------------------------------------------------------
// Scrolling.

struct ScrollRig {
  explicit ScrollRig(int direction, unsigned period = 10) {
    d.direction.Set(direction);
    d.period.Set(period);
    // Width 200 over tile width 100 makes two tiles across, and height 50 over tile height 50 one
    // down, which is why uRange[1] reads 2 and vRange[1] reads 1 below.
    d.width.Set(200);
    d.height.Set(50);
    d.tileWidth = 100;
    d.tileHeight = 50;
  }
  // One frame of `step` sprite seconds.
  void Frame(float step) {
    // frameStep and the advanced spriteClock must both be set before UpdateSprite, which reads
    // them.
    d.frameStep = step;
    d.spriteClock += step;
    d.UpdateSprite(sprite);
  }
  // The scope is declared before d, so it is built first and destroyed last.
  spritetest::SpriteScope scope{1000, 500};
  DS_ScrollingTextConstructor d;
  Sprite sprite;
};

TEST(TextScroll, DirectionTwoStartsJustPastCentreAndWrapsAfterAWholeUnit) {
  ScrollRig r(2);
  r.Frame(0.1f);  // step / P = 0.01
  // From a start of one third (see the many-sprites check below), one frame adds 0.01 to scrollX
  // and the shift there grows three times as fast, giving 0.03.
  EXPECT_NEAR(r.d.shift[0], 3 * 0.01f, 1e-5f);
  EXPECT_EQ(r.d.shift[1], 0.0f);
  EXPECT_EQ(r.sprite.uRange[1], 2.0f);
  EXPECT_EQ(r.sprite.vRange[1], 1.0f);
  float last = r.d.shift[0];
  bool wrapped = false;
  // At 0.03 a frame the shift climbs from 0.03 towards 2 in about 66 frames, so 80 frames are
  // enough to see it drop back near -1.
  for (int i = 0; i < 80; ++i) {
    r.Frame(0.1f);
    if (r.d.shift[0] < last) {
      EXPECT_GT(last, 1.9f) << "just under 2 before the jump";
      EXPECT_LT(r.d.shift[0], -0.9f) << "just over -1 after it";
      wrapped = true;
    }
    last = r.d.shift[0];
  }
  EXPECT_TRUE(wrapped);
  EXPECT_GE(r.d.shift[0], -1.0f);
  EXPECT_LE(r.d.shift[0], 2.0f);
}

TEST(TextScroll, ShiftOfTheFraction) {
  struct Case {
    float a, shift;
  } const cases[] = {{0, 1}, {1.0f / 3, 0}, {0.5f, 0.5f}, {2.5f, 0.5f}, {-0.25f, 0.25f}, {-1.0f, 1}};
  for (const Case& c : cases) EXPECT_NEAR(DS_ScrollingTextConstructor::ShiftOf(c.a), c.shift, 1e-5f) << c.a;
  // NaN gives 1, the same as 0, so a bad scroll value still yields a finite shift.
  EXPECT_EQ(DS_ScrollingTextConstructor::ShiftOf(NAN), 1.0f);
}

TEST(TextScroll, DirectionsAxesAndStillValues) {
  struct Case {
    int direction;
    float dx, dy;  // change of scrollX and scrollY per frame
    int axis;      // the shift component used
  } const cases[] = {{0, 0, 0.01f, 1}, {1, 0, -0.01f, 1}, {2, 0.01f, 0, 0}, {3, -0.01f, 0, 0}, {7, 0, 0, 0}, {-1, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ScrollRig r(c.direction);
    const float x0 = r.d.scrollX, y0 = r.d.scrollY;
    r.Frame(0.1f);
    EXPECT_NEAR(r.d.scrollX - x0, c.dx, 1e-6f);
    EXPECT_NEAR(r.d.scrollY - y0, c.dy, 1e-6f);
    // The unused shift component stays 0.
    EXPECT_EQ(r.d.shift[1 - c.axis], 0.0f);
    EXPECT_NEAR(r.d.shift[c.axis], DS_ScrollingTextConstructor::ShiftOf(c.axis == 0 ? r.d.scrollX : r.d.scrollY), 1e-6f);
  }
}

TEST(TextScroll, AnInvisiblePhaseStartsAgainFromZero) {
  ScrollRig r(0);
  for (int i = 0; i < 5; ++i) r.Frame(0.1f);
  EXPECT_GT(r.d.scrollY, 0.0f);
  r.d.Timeline().mode.Load(2);
  // Mode 2 with one envelope from 5 to 6 makes the text visible only inside it.
  r.d.Timeline().InsertEnvelope({5, 6, 5.5f, 5.5f});
  r.d.Timeline().SetLoopTime(1);  // before the envelope: invisible
  ASSERT_EQ(r.d.Timeline().CurrentState(), 1);
  r.Frame(0.1f);
  // The invisible frame resets both scroll values to 0 instead of pausing them, and shift[1]
  // becomes ShiftOf(0), which is 1.
  EXPECT_EQ(r.d.scrollX, 0.0f);
  EXPECT_EQ(r.d.scrollY, 0.0f);
  EXPECT_EQ(r.d.shift[1], 1.0f);
}

TEST(TextScroll, BadPeriodsAndTilesAreHarmless) {
  // Period 0 with tile width 0 and a NaN tile height, all in one rig.
  ScrollRig r(2, 0);
  r.d.tileWidth = 0;
  r.d.tileHeight = NAN;
  const float x0 = r.d.scrollX;
  for (int i = 0; i < 3; ++i) r.Frame(0.1f);
  EXPECT_EQ(r.d.scrollX, x0) << "period 0: no movement";
  EXPECT_TRUE(std::isfinite(r.d.shift[0]));
  // Tile sizes of 0 or NaN fall back to one tile per axis.
  EXPECT_EQ(r.sprite.uRange[1], 1.0f);
  EXPECT_EQ(r.sprite.vRange[1], 1.0f);
  // A tiny tile width would ask for an enormous tile count; it is held at kMaxTiles.
  r.d.tileWidth = 1e-30f;
  r.Frame(0.1f);
  EXPECT_EQ(r.sprite.uRange[1], DS_ScrollingTextConstructor::kMaxTiles);
  // Many sprites still scroll once per frame.
  ScrollRig many(2);
  many.d.frameStep = 0.1f;
  many.d.spriteClock = 0.1f;
  // Fifty UpdateSprite calls on one clock value, as the many sprites of one object make, advance
  // scrollX only once, 0.01 past its start of a third.
  for (int i = 0; i < 50; ++i) many.d.UpdateSprite(many.sprite);
  EXPECT_NEAR(many.d.scrollX, 1.0f / 3 + 0.01f, 1e-5f);
}

// ---------------------------------------------------------------------------------------
// The link.

struct RecordingHandler : gw::text::TextLinkHandler {
  // Counts cursor changes and keeps every opened address, so the test can tell which hooks fired.
  void ShowHandCursor() override { ++cursors; }
  void OpenLink(const ds_string& address) override { opened.push_back(address); }
  int cursors = 0;
  std::vector<ds_string> opened;
};

struct HandlerScope {
  // The handler is installed for the scope and cleared on exit, so no later test reaches a handler
  // that no longer exists.
  explicit HandlerScope(gw::text::TextLinkHandler* h) { gw::text::SetTextLinkHandler(h); }
  ~HandlerScope() { gw::text::SetTextLinkHandler(nullptr); }
};

TEST(TextLink, EdgesCountInsideAndAnInvisibleLinkDoesNothing) {
  spritetest::SpriteScope scope(1000, 500);
  DS_TextLinkConstructor link;
  link.text.Set(u"https://example.org/");
  link.position.Set({300, 200, 0});
  link.width.Set(101);  // integer halves: 50
  link.height.Set(41);  // 20
  struct Case {
    int32_t x, y;
    bool on;
  } const cases[] = {{300, 200, true}, {250, 180, true}, {350, 220, true}, {249, 200, false},
                     {351, 200, false}, {300, 179, false}, {300, 221, false}};
  for (const Case& c : cases) EXPECT_EQ(link.HitTest(float(c.x), float(c.y)), c.on) << c.x << "," << c.y;

  // No handler: the hooks answer, nothing else happens.
  EXPECT_EQ(link.PointerOver(300, 200), 1);
  link.PointerClick(300, 200);

  RecordingHandler handler;
  HandlerScope installed(&handler);
  EXPECT_EQ(link.PointerOver(300, 200), 1);
  EXPECT_EQ(link.PointerOver(10, 10), 0);
  // A click outside opens nothing; the click on the corner 350, 220 opens the text as the address.
  link.PointerClick(10, 10);
  link.PointerClick(350, 220);
  // Only the PointerOver on the text shows the hand cursor, not the one at 10, 10.
  EXPECT_EQ(handler.cursors, 1);
  ASSERT_EQ(handler.opened.size(), 1u);
  EXPECT_EQ(handler.opened[0], u"https://example.org/");

  link.Timeline().mode.Load(2);
  link.Timeline().InsertEnvelope({5, 6, 5.5f, 5.5f});
  link.Timeline().SetLoopTime(1);
  ASSERT_EQ(link.Timeline().CurrentState(), 1);
  // While the timeline is in its invisible state, PointerOver answers 0 even on the text and the
  // click opens nothing.
  EXPECT_EQ(link.PointerOver(300, 200), 0);
  link.PointerClick(300, 200);
  EXPECT_EQ(handler.cursors, 1) << "the cursor is not changed while invisible";
  EXPECT_EQ(handler.opened.size(), 1u);
}

TEST(TextLink, ThePointIsMappedToThePicture) {
  spritetest::SpriteScope scope(1000, 500);
  struct Halving : gw::ScreenMapping {
    // Doubling: target point 300, 200 becomes picture point 600, 400, the link's centre, while
    // 600, 400 becomes 1200, 800, far outside the 20 × 20 box.
    gw::Vec2 TargetToPicture(gw::Vec2 t) const override { return {t.x * 2, t.y * 2}; }
  } mapping;
  gw::SetScreenMapping(&mapping);
  DS_TextLinkConstructor link;
  link.position.Set({600, 400, 0});
  link.width.Set(20);
  link.height.Set(20);
  EXPECT_TRUE(link.HitTest(300, 200));
  EXPECT_FALSE(link.HitTest(600, 400));
  // Cleared at the end so later tests do not use this local mapping.
  gw::SetScreenMapping(nullptr);
}

// ---------------------------------------------------------------------------------------
// The animated font.

struct FontRig {
  FontRig() {
    // Glyph A is four frames of 0.02 s each at 8 × 16; glyph B is two frames of 0.05 s each at 12
    // × 10.
    glyphA = AddSequence(4, 0.02f, 8, 16);
    glyphB = AddSequence(2, 0.05f, 12, 10);
  }
  // An image sequence of `frames` pictures of w x h with `duration` seconds each.
  DS_ImageFileLink AddSequence(int frames, float duration, uint32_t w, uint32_t h) {
    std::vector<ResourceLink> links;
    // The counter is shared by every FontRig, so file names stay distinct across rigs and
    // sequences in one run.
    static int n = 0;
    for (int i = 0; i < frames; ++i) {
      ResourceLink l;
      l.path = u"C:\\glyphs\\g" + gw::FromUtf8(std::to_string(n++)) + u".png";
      // The frames differ in their low byte, i × 40, so each frame's picture has its own bytes.
      l.payload = storetest::Png(w, h, 0xFF000000u | uint32_t(i * 40));
      links.push_back(l);
    }
    const std::vector<float> durations(size_t(frames), duration);
    return scope.store.ImageLinkFromLinks(links, durations);
  }
  std::unique_ptr<DS_AnimatedFont> Font(int glyphs, int emitters) {
    auto f = std::make_unique<DS_AnimatedFont>();
    // Glyphs alternate A, B, A, …; the emitters sit 20 apart, starting at 100, 50.
    for (int i = 0; i < glyphs; ++i) f->glyphLinks.push_back(i % 2 == 0 ? glyphA : glyphB);
    for (int i = 0; i < emitters; ++i) f->emitters.emplace_back(D3DXVECTOR3{100.0f + 20 * i, 50, 0});
    f->position.Set({100, 50, 0});
    return f;
  }
  spritetest::SpriteScope scope{1000, 500};
  DS_ImageFileLink glyphA, glyphB;
};

TEST(AnimatedFont, GlyphSequencesWithDifferentFrameCountsStepOnTheirOwnDurations) {
  FontRig rig;
  auto font = rig.Font(2, 2);
  auto object = font->CreateRuntimeObject();
  auto& obj = static_cast<DS_ParticlesObj&>(*object);
  auto& clone = static_cast<DS_AnimatedFont&>(obj.Generator());
  ASSERT_EQ(clone.glyphFrames.size(), 2u);
  EXPECT_EQ(clone.glyphFrames[0].FrameCount(), 4u);
  EXPECT_EQ(clone.glyphFrames[1].FrameCount(), 2u);
  // Two glyphs with two emitters give two quads in layer 0.
  EXPECT_EQ(obj.LayerQuadCount(0), 2u);
  // Glyph quads: top-left at the emitter, the sequence's own size.
  const auto& rects = obj.Layer(0)->Rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (gw::PictureRect{100, 50, 8, 16}));
  EXPECT_EQ(rects[1], (gw::PictureRect{120, 50, 12, 10}));

  // Clock value 100: real time. Glyph A changes on the first update more than 0.02 s
  // past its last change, glyph B more than 0.05 s past it; at most one frame each time.
  std::vector<size_t> a, b;
  for (int i = 1; i <= 12; ++i) {
    // Each call passes the cumulative time, 0.015 s more per step.
    object->UpdateFrame(i * 0.015f);
    a.push_back(clone.glyphFrames[0].current);
    b.push_back(clone.glyphFrames[1].current);
  }
  // t = 0.015, 0.03, 0.045, ...: A changes at 0.03 (0.03 > 0.02), then at 0.06, 0.09 ...
  EXPECT_EQ(a, (std::vector<size_t>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2}));
  // B changes at 0.06 (> 0.05), then at 0.12, 0.18.
  EXPECT_EQ(b, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1}));
}

TEST(AnimatedFont, DrawsEachGlyphWithItsFrameScaledAboutTheAnchor) {
  gw::gfx::RecordingDevice device(320, 180);
  spritetest::SpriteScene scene(device, 320, 180);
  DS_DocResManager& store = scene.Store();
  std::vector<ResourceLink> links(2);
  links[0].path = u"C:\\glyphs\\x0.png";
  links[0].payload = storetest::Png(10, 10);
  links[1].path = u"C:\\glyphs\\x1.png";
  links[1].payload = storetest::Png(10, 10);
  const DS_ImageFileLink seq = store.ImageLinkFromLinks(links, std::vector<float>{0.1f, 0.1f});
  scene.Frame({});
  // Draws of the empty scene, so the font's draws can be counted on top of them.
  const size_t background = device.Draws().size();

  for (unsigned scale : {100u, 50u}) {
    SCOPED_TRACE(scale);
    DS_AnimatedFont f;
    f.glyphLinks = {seq, seq, seq};
    f.emitters.emplace_back(D3DXVECTOR3{100, 100, 0});
    f.emitters.emplace_back(D3DXVECTOR3{200, 100, 0});  // the third glyph has no emitter
    f.position.Set({0, 0, 0});
    f.glyphScale.Set(scale);
    auto object = f.CreateRuntimeObject();
    // One update at 0.01 s, well before the sequence's first change at 0.1 s.
    object->UpdateFrame(0.01f);
    device.ClearCalls();
    scene.Frame({object.get()});
    const auto draws = device.Draws();
    // Three glyphs but only two emitters: exactly two draws on top of the background.
    ASSERT_EQ(draws.size(), background + 2);
    std::vector<const gw::gfx::RecordedCall*> glyphs;
    for (const gw::gfx::RecordedCall* c : draws) {
      // The second glyph's quad starts at index 6, six indices per two-triangle quad, so it is
      // picked out by start 6 with two primitives.
      if (c->kind == gw::gfx::RecordedCall::Kind::DrawIndexed && c->primitiveCount == 2 && c->start == 6) glyphs.push_back(c);
    }
    ASSERT_EQ(glyphs.size(), 1u) << "the second glyph (quad 1)";
    const gw::gfx::RecordedCall& glyph = *glyphs[0];
    EXPECT_NE(glyph.state.textures[0], nullptr);
    // The world matrix scales about the anchor (0, 0): the emitter point moves halfway.
    const gw::Vec3 p = gw::Vec3TransformCoord({200, 100, 0}, glyph.state.world);
    // At scale 50 the point 200, 100 lands at 100, 50.
    EXPECT_FLOAT_EQ(p.x, 200.0f * float(scale) / 100);
    EXPECT_FLOAT_EQ(p.y, 100.0f * float(scale) / 100);
  }

  DS_AnimatedFont empty;
  auto none = empty.CreateRuntimeObject();
  none->UpdateFrame(0.5f);
  device.ClearCalls();
  scene.Frame({none.get()});
  // A font without glyph links still makes an object, and that object draws nothing.
  EXPECT_EQ(device.Draws().size(), background) << "no glyph links: nothing drawn";
}

TEST(AnimatedFont, StreamBlock) {
  ptest::Bytes b;
  // Version 1: text "AB" and the values 200 and 50, which read back as 2 and 0.5 through Scaled,
  // then four more values whose last two are extra3 and extra4.
  b.Str(u"DS_AnimatedFont").U32(1).Str(u"AB").U32(200).U32(50).U32(1).U32(2).U32(3).I32(-4);
  // The map count 3, then each entry as a UTF-16 character and a resource key.
  b.U32(3).I16(int16_t(u'A')).Link(u"C:\\a.png", 11).I16(int16_t(u'B')).Link(u"C:\\b.png", 12);
  b.I16(int16_t(u'A')).Link(u"C:\\other.png", 13);  // a second 'A': the first one stays
  // Two glyph links follow the map, then the generator block with its position and texture block.
  b.U32(2).Link(u"C:\\a.png", 11).Link(u"C:\\b.png", 12);
  ptest::Bytes::Tex tex;
  // Six floats make two emitter points of three coordinates each.
  tex.generator.emitters = {10, 20, 0, 30, 20, 0};
  b.Str(u"DS_StaticGenerator").U32(1).Vec(5, 6, 0).TexBlock(tex);
  size_t left = 99;
  auto f = ptest::ReadKind<DS_AnimatedFont>(b.Get(), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(f->text.Value(), u"AB");
  EXPECT_FLOAT_EQ(f->glyphClock.Scaled(), 2.0f);
  EXPECT_FLOAT_EQ(f->glyphScale.Scaled(), 0.5f);
  EXPECT_EQ(f->extra3.Value(), 3u);
  EXPECT_EQ(f->extra4.Value(), -4);
  ASSERT_EQ(f->glyphMap.size(), 2u);
  EXPECT_EQ(f->glyphMap.at(u'A').number, 11);
  EXPECT_EQ(f->glyphMap.at(u'B').name, u"C:\\b.png");
  ASSERT_EQ(f->glyphLinks.size(), 2u);
  EXPECT_EQ(f->glyphLinks[1].Number(), 12);
  EXPECT_EQ(f->emitters.size(), 2u);
  EXPECT_EQ(f->position.Value(), (D3DXVECTOR3{5, 6, 0}));
  const std::vector<uint8_t> written = ptest::WriteKind(*f);
  auto again = ptest::ReadKind<DS_AnimatedFont>(written, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(ptest::WriteKind(*again), written);
  auto copy = f->Clone();
  EXPECT_EQ(ptest::WriteKind(*copy), written);

  // Too many glyph links: refused before anything is kept.
  ptest::Bytes big;
  // The same layout with every value empty or zero and an empty map, followed by a link count one
  // past kMaxGlyphs.
  big.Str(u"DS_AnimatedFont").U32(1).Str(u"").U32(100).U32(100).U32(0).U32(0).U32(0).I32(0).U32(0);
  big.U32(DS_AnimatedFont::kMaxGlyphs + 1);
  for (uint32_t i = 0; i <= DS_AnimatedFont::kMaxGlyphs; ++i) big.Link(u"", 0);
  big.Str(u"DS_StaticGenerator").U32(1).Vec(5, 6, 0).TexBlock(tex);
  EXPECT_THROW(ptest::ReadKind<DS_AnimatedFont>(big.Get()), gw::HResultException);
}


// ---------------------------------------------------------------------------------------
// The fuzz seeds of the text kinds read completely, so the fuzzers start inside the kinds.

std::vector<uint8_t> SeedBytes(const std::string& relative) {
  const char* root = std::getenv("GW_SOURCE_DIR");
  // Without GW_SOURCE_DIR the root is ../.., taken relative to the working directory.
  const std::string path = std::string(root != nullptr ? root : "../..") + "/fuzz/" + relative;
  FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<uint8_t> bytes;
  // A file that cannot be opened answers no bytes, which ExpectSeedReads turns into a fatal
  // assertion.
  if (f == nullptr) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

template <class Kind>
void ExpectSeedReads(const std::string& relative) {
  SCOPED_TRACE(relative);
  const std::vector<uint8_t> bytes = SeedBytes(relative);
  // ASSERT returns from this helper only, so the calling test goes on to the next seed.
  ASSERT_FALSE(bytes.empty());
  size_t left = 99;
  auto kind = ReadKind<Kind>(bytes, &left);
  // A seed must be read to its last byte, since any leftover bytes would leave the fuzzer outside
  // the kind.
  EXPECT_EQ(left, 0u);
}

TEST(TextSeeds, EveryFuzzSeedOfTheTextKindsReadsToTheEnd) {
  spritetest::SpriteScope scope(1000, 500);
  ExpectSeedReads<DS_StaticTextConstructor>("sprite_objects/corpus/static_text_v3.bin");
  ExpectSeedReads<DS_StaticTextConstructor>("sprite_objects/corpus/static_text_v1_always_on.bin");
  ExpectSeedReads<DS_ScrollingTextConstructor>("sprite_objects/corpus/scrolling_text_period0_v2.bin");
  ExpectSeedReads<DS_ScrollingTextConstructor>("sprite_objects/corpus/scrolling_text_v1.bin");
  ExpectSeedReads<DS_TextLinkConstructor>("sprite_objects/corpus/text_link_v1.bin");
  ExpectSeedReads<DS_AnimatedFont>("particles/corpus/animated_font");
}

}  // namespace
