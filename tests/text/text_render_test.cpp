// The text kinds drawn on the headless GL device over a picture: the text picture shows
// where it is placed and nowhere else, the scrolling text moves its picture inside its
// rectangle and nothing outside it, a faded timeline draws it fainter, a missing picture
// draws nothing, and the animated font draws its glyph sequences at their places and
// scaled about the anchor. Frames go to <build>/text_render/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/ds_2d_light.h"
#include "objects/ds_abobj.h"
#include "slideshow/screen_view.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "support/test_pictures.h"
#include "testing/current_scope.h"
#include "testing/slide_frame.h"
#include "testing/store_fixtures.h"
#include "text/ds_animated_font.h"
#include "text/ds_scrolling_text_constructor.h"
#include "text/ds_static_text_constructor.h"
#include "text/ds_text_link_constructor.h"

namespace {

constexpr uint32_t kW = 320, kH = 180;
const gw::Guid kHello = storetest::MakeGuid(11);

// "HELLO" in a 5 x 7 block font, 3 texels per dot, yellow on transparent, with one texel
// of room: 96 x 24 texels.
std::vector<uint32_t> HelloTexels(uint32_t& w, uint32_t& h) {
  static const char* const kGlyphs[4][7] = {
      {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"},  // H
      {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},  // E
      {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"},  // L
      {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},  // O
  };
  const int word[5] = {0, 1, 2, 2, 3};
  w = 96;
  h = 24;
  std::vector<uint32_t> px(size_t{w} * h, 0x00000000u);
  for (int letter = 0; letter < 5; ++letter)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (kGlyphs[word[letter]][row][col] != 'X') continue;
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) {
            const int x = 3 + letter * 18 + col * 3 + dx, y = 2 + row * 3 + dy;
            px[size_t(y) * w + size_t(x)] = 0xFFFFD020u;
          }
      }
  return px;
}

// The headless device, a view, a store holding the text picture under kHello, and a
// sky-blue picture with a faint grid on the plain background.
class TextScene {
 public:
  explicit TextScene(gw::gfx::Device& device) : device_(device), store_(&device) {
    uint32_t w = 0, h = 0;
    const std::vector<uint32_t> hello = HelloTexels(w, h);
    const std::string error = storetest::LoadTable(
        store_, storetest::TableFields(3, {}, {}, {}, {{kHello, u"hello.png", gw::test::PngOf(w, h, hello)}}), 3);
    EXPECT_EQ(error, "");
    ResourceLink link;
    link.path = u"C:\\text\\sky.png";
    link.payload = gw::test::PngOf(kW, kH, [](uint32_t x, uint32_t y) {
      return x % 32 == 0 || y % 32 == 0 ? 0xFF506070u : 0xFF405068u;
    });
    bg_.picture.Load(store_.ImageLinkFromLink(link).Key());
    bg_.CreateDeviceObjects();
    bg_.SetPicturePosition(1);
    bg_.SetScreenSize(kW, kH);
    bg_.PrepareDeviceState();
  }
  gw::gfx::Pixels Shot(const std::vector<DS_ABObj*>& objects, const std::string& name) {
    gw::test::DrawSlideFrame(device_, bg_, objects);
    return gw::test::ReadFrame(device_, "text_render", name);
  }
  DS_DocResManager& Store() { return store_; }

 private:
  gw::gfx::Device& device_;
  gw::ScreenView view_;
  DS_DocResManager store_;
  gw::test::CurrentScope current_{&device_, &view_, &store_};
  DS_2D_Light bg_;
};

void RunTo(DS_ABObj& object, float from, float t) {
  for (float s = from; s < t;) {
    s = std::fmin(t, s + 1.0f / 30);
    object.UpdateFrame(s);
  }
}

// Pixels whose largest channel difference exceeds `tolerance`, within [x0, x1) x [y0, y1).
int Changed(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH,
            int tolerance = 6) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance) {
          ++n;
          break;
        }
  return n;
}

double Difference(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return sum;
}

// The text rectangle: 192 x 48 centred at (160, 90), so x 64 ... 256, y 66 ... 114.
constexpr int kLeft = 64, kRight = 256, kTop = 66, kBottom = 114;

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<DS_StaticTextConstructor>()> make;
  bool scrolls = false;
};

std::vector<KindCase> Cases() {
  auto place = [](DS_StaticTextConstructor& d) {
    d.imageGuid = kHello;
    d.position.Set({160, 90, 0});
    d.width.Set(192);
    d.height.Set(48);
  };
  return {
      {"static", [place] { auto d = std::make_unique<DS_StaticTextConstructor>(); place(*d); return d; }},
      {"link", [place] { auto d = std::make_unique<DS_TextLinkConstructor>(); place(*d); return d; }},
      {"scrolling",
       [place] {
         auto d = std::make_unique<DS_ScrollingTextConstructor>();
         place(*d);
         d->direction.Set(3);
         d->period.Set(4);
         d->tileWidth = 192;
         d->tileHeight = 48;
         return std::unique_ptr<DS_StaticTextConstructor>(std::move(d));
       },
       true},
  };
}

class TextKindsRender : public ::testing::TestWithParam<KindCase> {};

TEST_P(TextKindsRender, VisibleWherePlacedMovingWhenScrollingAndScaledByIntensity) {
  auto device = gw::test::HeadlessDevice(kW, kH);
  if (!device) return;
  TextScene scene(*device);
  const KindCase& k = GetParam();
  const std::string name = k.name;
  const gw::gfx::Pixels picture = scene.Shot({}, "picture");

  auto object = k.make()->CreateRuntimeObject();
  RunTo(*object, 0, 0.5f);
  const gw::gfx::Pixels early = scene.Shot({object.get()}, name + "_0.5s");
  EXPECT_GT(Changed(early, picture, kLeft, kTop, kRight, kBottom), 1000) << "the letters show in the rectangle";
  EXPECT_EQ(Changed(early, picture, 0, 0, kW, kTop - 1), 0) << "nothing above it";
  EXPECT_EQ(Changed(early, picture, 0, kBottom + 1, kW, kH), 0) << "nothing below it";
  EXPECT_EQ(Changed(early, picture, 0, 0, kLeft - 1, kH), 0) << "nothing left of it";
  EXPECT_EQ(Changed(early, picture, kRight + 1, 0, kW, kH), 0) << "nothing right of it";
  if (!k.scrolls) {
    // The first letter's left stroke (H): texels 3 ... 5 of 96 across, rows 2 ... 22 of 24.
    const uint8_t* p = early.At(kLeft + 8, 90);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 170);
    EXPECT_LT(p[2], 90);
  }

  RunTo(*object, 0.5f, 1.0f);
  const gw::gfx::Pixels late = scene.Shot({object.get()}, name + "_1s");
  if (k.scrolls) {
    EXPECT_GT(Changed(early, late, kLeft, kTop, kRight, kBottom), 500) << "the picture moved";
    EXPECT_EQ(Changed(late, picture, 0, 0, kW, kTop - 1), 0);
  } else {
    EXPECT_EQ(Changed(early, late, 0, 0, kW, kH, 2), 0) << "static text stands still";
  }

  // Half intensity: fainter; intensity 0: nothing.
  auto half = [&] {
    auto d = k.make();
    d->Timeline().mode.Load(2);
    d->Timeline().InsertEnvelope({0, 10, 2, 8});
    return d->CreateRuntimeObject();
  }();
  half->SetLoopTime(1);
  RunTo(*half, 0, 1.0f);
  const gw::gfx::Pixels faint = scene.Shot({half.get()}, name + "_intensity_half");
  const double full = Difference(late, picture), part = Difference(faint, picture);
  EXPECT_GT(part, 0.2 * full);
  EXPECT_LT(part, 0.8 * full);
  half->Description().Timeline().ClearEnvelopes();
  RunTo(*half, 1.0f, 1.1f);
  EXPECT_EQ(Changed(scene.Shot({half.get()}, name + "_intensity0"), picture, 0, 0, kW, kH, 2), 0);

  // A key that names no picture: nothing is drawn.
  auto d = k.make();
  d->imageGuid = storetest::MakeGuid(99);
  auto missing = d->CreateRuntimeObject();
  RunTo(*missing, 0, 0.5f);
  EXPECT_EQ(Changed(scene.Shot({missing.get()}, name + "_missing"), picture, 0, 0, kW, kH, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextKindsRender, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Two texts on one slide with the same picture and the same shared effect: one fading by
// its envelopes (mode 2), the other always on (mode 0). The frame runs as the slide runs
// it: every object updated with the show time, then the loop time set on each, then the
// list drawn last to first, in both list orders. The always-on text must look exactly as
// it does alone, whatever the enveloped one does; the enveloped one is fainter while
// fading in, whole in its steady part and gone outside its envelopes.
class TextEnvelopeBesideSteady : public ::testing::TestWithParam<KindCase> {};

TEST_P(TextEnvelopeBesideSteady, EachTextFadesByItsOwnTimelineOnly) {
  auto device = gw::test::HeadlessDevice(kW, kH);
  if (!device) return;
  TextScene scene(*device);
  const KindCase& k = GetParam();
  const std::string name = std::string("pair_") + k.name;
  const gw::gfx::Pixels picture = scene.Shot({}, "picture");
  // The enveloped text in the upper half (y 21 ... 69), the steady one in the lower half
  // (y 111 ... 159).
  constexpr int kUpperTop = 21, kUpperBottom = 69, kLowerTop = 111, kLowerBottom = 159;
  auto enveloped = [&](bool withEnvelope) {
    auto d = std::make_unique<DS_StaticTextConstructor>();
    d->imageGuid = kHello;
    d->position.Set({160, 45, 0});
    d->width.Set(192);
    d->height.Set(48);
    if (withEnvelope) {
      d->Timeline().mode.Load(2);
      EXPECT_TRUE(d->Timeline().InsertEnvelope({0, 11, 2, 9}));  // start, end, fadeInEnd, fadeOutStart
    }
    return d->CreateRuntimeObject();
  };
  auto steady = [&] {
    auto d = k.make();
    d->position.Set({160, 135, 0});
    return d->CreateRuntimeObject();
  };
  constexpr float kLoopPeriod = 10;
  auto play = [&](const std::vector<DS_ABObj*>& objects, float from, float to) {
    for (float s = from; s < to;) {
      s = std::fmin(to, s + 1.0f / 30);
      for (DS_ABObj* o : objects) o->UpdateFrame(s);
      for (DS_ABObj* o : objects) o->SetLoopTime(std::fmod(s, kLoopPeriod));
    }
  };

  // References: each text alone; the upper one always on.
  auto upperAlone = enveloped(false);
  play({upperAlone.get()}, 0, 1.0f);
  const gw::gfx::Pixels upperFull = scene.Shot({upperAlone.get()}, name + "_upper_alone");
  auto lowerAlone = steady();
  play({lowerAlone.get()}, 0, 1.0f);
  const gw::gfx::Pixels lowerFull = scene.Shot({lowerAlone.get()}, name + "_lower_alone");
  ASSERT_GT(Changed(upperFull, picture, kLeft, kUpperTop, kRight, kUpperBottom), 1000);
  ASSERT_GT(Changed(lowerFull, picture, kLeft, kLowerTop, kRight, kLowerBottom), 500);
  const double upperWhole = Difference(upperFull, picture);

  for (const bool envelopedFirst : {true, false}) {
    SCOPED_TRACE(envelopedFirst ? "enveloped text first in the list" : "steady text first in the list");
    const std::string order = envelopedFirst ? "_enveloped_first" : "_steady_first";
    auto upper = enveloped(true);
    auto lower = steady();
    const std::vector<DS_ABObj*> slide =
        envelopedFirst ? std::vector<DS_ABObj*>{upper.get(), lower.get()} : std::vector<DS_ABObj*>{lower.get(), upper.get()};
    auto lowerAsAlone = [&](const gw::gfx::Pixels& frame) {
      // The steady text's half of the frame is the frame of that text alone.
      EXPECT_EQ(Changed(frame, lowerFull, 0, kLowerTop - 8, kW, kH, 2), 0);
    };

    // The very first frame: the enveloped text is at the start of its envelope (0).
    play(slide, 0, 1.0f / 30);
    const gw::gfx::Pixels first = scene.Shot(slide, name + order + "_first_frame");
    if (!k.scrolls) lowerAsAlone(first);
    EXPECT_LT(Changed(first, picture, kLeft, kUpperTop, kRight, kUpperBottom), 100);

    // 1 s: halfway through the fade-in.
    play(slide, 1.0f / 30, 1.0f);
    const gw::gfx::Pixels fading = scene.Shot(slide, name + order + "_1s");
    if (!k.scrolls) lowerAsAlone(fading);
    EXPECT_GT(Changed(fading, picture, 0, kLowerTop, kW, kH), 500) << "the steady text shows";
    const double part = Difference(fading, picture) - Difference(lowerFull, picture);
    EXPECT_GT(part, 0.25 * upperWhole);
    EXPECT_LT(part, 0.75 * upperWhole);

    // 5 s: the steady part of the envelope: both whole.
    play(slide, 1.0f, 5.0f);
    const gw::gfx::Pixels both = scene.Shot(slide, name + order + "_5s");
    EXPECT_EQ(Changed(both, upperFull, 0, 0, kW, kUpperBottom + 8, 2), 0) << "the enveloped text is whole";
    if (!k.scrolls) lowerAsAlone(both);
    EXPECT_GT(Changed(both, picture, 0, kLowerTop, kW, kH), 500) << "the steady text shows";

    // Outside every envelope: the enveloped text is gone, the steady one stays.
    upper->Description().Timeline().ClearEnvelopes();
    play(slide, 5.0f, 5.1f);
    const gw::gfx::Pixels alone = scene.Shot(slide, name + order + "_no_envelope");
    EXPECT_EQ(Changed(alone, picture, 0, 0, kW, kUpperBottom + 8, 2), 0);
    if (!k.scrolls) lowerAsAlone(alone);
    EXPECT_GT(Changed(alone, picture, 0, kLowerTop, kW, kH), 500) << "the steady text shows";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextEnvelopeBesideSteady, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A glyph sequence of two frames of w x h: a solid block in colour a, then in colour b.
DS_ImageFileLink Glyph(DS_DocResManager& store, uint32_t w, uint32_t h, uint32_t a, uint32_t b, float duration) {
  static int n = 0;
  std::vector<ResourceLink> links(2);
  for (int i = 0; i < 2; ++i) {
    links[size_t(i)].path = u"C:\\glyphs\\render" + gw::FromUtf8(std::to_string(n++)) + u".png";
    links[size_t(i)].payload = gw::test::PngOf(w, h, std::vector<uint32_t>(size_t{w} * h, i == 0 ? a : b));
  }
  return store.ImageLinkFromLinks(links, std::vector<float>{duration, duration});
}

TEST(AnimatedFontRender, GlyphsAtTheirPlacesAnimatedAndScaledAboutTheAnchor) {
  auto device = gw::test::HeadlessDevice(kW, kH);
  if (!device) return;
  TextScene scene(*device);
  const gw::gfx::Pixels picture = scene.Shot({}, "picture");
  auto make = [&](unsigned scale) {
    DS_AnimatedFont f;
    f.glyphLinks = {Glyph(scene.Store(), 40, 60, 0xFFFF4040u, 0xFFFFFFFFu, 0.25f),
                    Glyph(scene.Store(), 30, 60, 0xFF40FF40u, 0xFF4040FFu, 0.5f)};
    f.emitters.emplace_back(D3DXVECTOR3{100, 60, 0});
    f.emitters.emplace_back(D3DXVECTOR3{180, 60, 0});
    f.position.Set({160, 90, 0});
    f.glyphScale.Set(scale);
    return f.CreateRuntimeObject();
  };
  auto font = make(100);
  RunTo(*font, 0, 0.1f);
  const gw::gfx::Pixels first = scene.Shot({font.get()}, "font_0.1s");
  // Glyph 1 red at (100 ... 140, 60 ... 120), glyph 2 green at (180 ... 210, 60 ... 120).
  EXPECT_TRUE(gw::test::PixelIs(first, 120, 90, 0xFFFF4040u, 3));
  EXPECT_TRUE(gw::test::PixelIs(first, 195, 90, 0xFF40FF40u, 3));
  EXPECT_EQ(Changed(first, picture, 0, 0, kW, 59), 0);
  EXPECT_EQ(Changed(first, picture, 141, 0, 179, kH), 0) << "the gap between the glyphs";
  RunTo(*font, 0.1f, 0.4f);
  const gw::gfx::Pixels second = scene.Shot({font.get()}, "font_0.4s");
  EXPECT_TRUE(gw::test::PixelIs(second, 120, 90, 0xFFFFFFFFu, 3)) << "glyph 1 is on its second frame";
  EXPECT_TRUE(gw::test::PixelIs(second, 195, 90, 0xFF40FF40u, 3)) << "glyph 2 still on its first";

  auto small = make(50);
  RunTo(*small, 0, 0.1f);
  const gw::gfx::Pixels half = scene.Shot({small.get()}, "font_scale50");
  // Halfway to the anchor (160, 90): glyph 1 at (130 ... 150, 75 ... 105).
  EXPECT_TRUE(gw::test::PixelIs(half, 140, 90, 0xFFFF4040u, 3));
  EXPECT_TRUE(gw::test::PixelIs(half, 120, 90, picture.At(120, 90)[0] << 16 | picture.At(120, 90)[1] << 8 |
                                                    picture.At(120, 90)[2] | 0xFF000000u, 3));
  const int full = Changed(first, picture), quarter = Changed(half, picture);
  EXPECT_NEAR(quarter, full / 4, full / 20);
}

}  // namespace
