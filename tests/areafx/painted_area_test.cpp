// Where a mask is painted, as tiles, and what an effect weighted by its mask draws with it:
// the tiles a painted texel reaches through linear filtering, the unpainted mask that draws
// nothing, the scene reader that still lays the scene down, and an unknown area that draws
// the whole picture.
#include <gtest/gtest.h>

#include <memory>

#include "area_fx_fixture.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_waves_fx.h"
#include "doc/store/paint_surface.h"

namespace {

using areafxtest::AreaFxScope;
using areafxtest::FakeRender;
using gw::PaintedArea;
constexpr uint32_t k = PaintedArea::kTiles;

gw::gfx::Pixels Blank(uint32_t w, uint32_t h) { return {w, h, std::vector<uint8_t>(size_t{w} * h * 4)}; }

void Paint(gw::gfx::Pixels& p, uint32_t x, uint32_t y, uint8_t r, uint8_t a) {
  uint8_t* t = &p.rgba[(size_t{y} * p.width + x) * 4];
  t[0] = r;
  t[3] = a;
}

std::vector<std::pair<uint32_t, uint32_t>> PaintedTiles(const PaintedArea& area) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t j = 0; j < k; ++j)
    for (uint32_t i = 0; i < k; ++i)
      if (area.Painted(i, j)) out.emplace_back(i, j);
  return out;
}

TEST(PaintedArea, ATexelMarksTheTilesItsFilteringReaches) {
  using Tiles = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    uint32_t x, y;
    Tiles tiles;
  };
  // 512 texels a side: tiles of 16. A texel inside a tile reaches only it; one on a tile's
  // edge also reaches the neighbour across that edge.
  const Case cases[] = {
      {40, 40, {{2, 2}}},
      {48, 40, {{2, 2}, {3, 2}}},            // first column of tile 3: tile 2 samples it
      {47, 40, {{2, 2}, {3, 2}}},            // last column of tile 2: tile 3 samples it
      {47, 47, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
      {0, 0, {{0, 0}}},
      {511, 511, {{31, 31}}},
  };
  for (const Case& c : cases) {
    gw::gfx::Pixels p = Blank(512, 512);
    Paint(p, c.x, c.y, 255, 255);
    const PaintedArea area = PaintedArea::FromPixels(p);
    EXPECT_FALSE(area.whole);
    EXPECT_EQ(PaintedTiles(area), c.tiles) << c.x << "," << c.y;
  }
}

TEST(PaintedArea, OnlyRedTimesAlphaCounts) {
  gw::gfx::Pixels p = Blank(64, 64);
  Paint(p, 10, 10, 0, 255);  // black: weight 0
  Paint(p, 20, 20, 255, 0);  // transparent: weight 0
  for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i + 1] = p.rgba[i + 2] = 255;  // green, blue: unused
  EXPECT_TRUE(PaintedArea::FromPixels(p).Empty());
  Paint(p, 30, 30, 1, 1);
  EXPECT_FALSE(PaintedArea::FromPixels(p).Empty());
}

TEST(PaintedArea, SmallAndOddSizesAndBadBuffers) {
  // A 3 × 5 mask: every texel reaches many tiles, the painted one reaches its own.
  gw::gfx::Pixels small = Blank(3, 5);
  Paint(small, 1, 2, 255, 255);
  const PaintedArea area = PaintedArea::FromPixels(small);
  EXPECT_TRUE(area.Painted(k / 2, k / 2));
  EXPECT_FALSE(area.Empty());
  // A size that does not match the buffer, or none: unknown, so the whole surface.
  gw::gfx::Pixels bad = Blank(8, 8);
  bad.rgba.resize(10);
  EXPECT_TRUE(PaintedArea::FromPixels(bad).whole);
  EXPECT_TRUE(PaintedArea::FromPixels(Blank(0, 0)).whole);
  EXPECT_TRUE(PaintedArea::None().Empty());
  EXPECT_FALSE(PaintedArea{}.Empty());
}

// On the recording device the store's surface of a GUID without an image is blank.
class WeightedDraws : public testing::Test {
 protected:
  std::shared_ptr<DS_BrushObj> Brush(DS_WavesFX& description) {
    description.maskId = storetest::MakeGuid(9);
    return std::dynamic_pointer_cast<DS_BrushObj>(description.CreateRuntimeObject());
  }
  AreaFxScope scope_;
  FakeRender render_{1920, 1080};
};

TEST_F(WeightedDraws, AnUnpaintedMaskDrawsNothingButAReaderStillLaysTheSceneDown) {
  DS_WavesFX over;
  auto brush = Brush(over);
  ASSERT_TRUE(brush->Brush().CanDraw());
  EXPECT_TRUE(brush->Brush().MaskArea().Empty());
  brush->Render(render_);
  EXPECT_TRUE(render_.draws.empty());

  DS_WavesFX reader;
  reader.readsScene.Load(1);
  auto readerBrush = Brush(reader);
  readerBrush->Render(render_);
  ASSERT_EQ(render_.draws.size(), 1u);
  EXPECT_EQ(render_.draws[0].technique, "MainFX");
  EXPECT_TRUE(render_.draws[0].backgroundQuad);
}

TEST_F(WeightedDraws, AnAreaPaintedAfterCreationDrawsTheWholePicture) {
  DS_WavesFX over;
  auto brush = Brush(over);
  std::shared_ptr<gw::PaintSurface> surface = scope_.store.GetPaintSurface(over.maskId);
  ASSERT_TRUE(surface);
  surface->MarkPainted();
  brush->Brush().SetMask(surface.get());
  brush->Render(render_);
  ASSERT_EQ(render_.draws.size(), 1u);
  EXPECT_EQ(render_.draws[0].technique, "Main");
  EXPECT_TRUE(render_.draws[0].backgroundQuad);
}

}  // namespace
