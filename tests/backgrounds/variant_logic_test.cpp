// The background variants without a GPU: the water surface and the glyph field on their
// own, and each variant's geometry, per-frame values and answers on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "background_fixture.h"
#include "backgrounds/variants/ds_flame_light.h"
#include "backgrounds/variants/ds_glass_ball_light.h"
#include "backgrounds/variants/ds_matrix_code_light.h"
#include "backgrounds/variants/ds_water_ring_light.h"
#include "backgrounds/variants/fake_lake_2d.h"
#include "backgrounds/variants/fake_undervater.h"
#include "backgrounds/variants/glyph_field.h"
#include "backgrounds/variants/water_surface.h"
#include "base/random.h"
#include "platform/effect/effect.h"
#include "platform/gfx/recording_device.h"

namespace gw::test {
namespace {

// ---- water surface ----

TEST(WaterSurface, GridSizeFollowsTheSurfaceAndStaysWithinTheCellLimit) {
  struct Case {
    float a, b, c, d;
    uint32_t columns, rows;
  } cases[] = {
      {1920, 1080, 1, 1, 128, 72},      // the documented case
      {1024, 768, 1, 1, 128, 96},
      {1080, 1920, 1, 1, 128, 226},     // portrait: 227 made even
      {1001, 333, 1, 1, 128, 42},       // odd sizes: 42.58 -> 42
      {1920, 1080, 1, 0.5f, 64, 36},
      {1920, 1080, 1, 0.01f, 4, 4},     // n = 1 -> 0 -> at least 4 each way
      {1920, 1080, 1, 100, 8, 7200},    // 12800 x 7200 cells: columns cut to 65536 ÷ rows
      {10, 100000, 1, 1, 4, 16384},     // a sliver: 4 columns, rows held to the limit
      {0, 1080, 1, 1, 4, 4},            // no surface: the default grid
      {1920, 1080, NAN, 1, 4, 4},
      {1920, INFINITY, 1, 1, 4, 4},
  };
  for (const Case& c : cases) {
    uint32_t columns = 0, rows = 0;
    WaterSurface::GridSize(c.a, c.b, c.c, c.d, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.a << " x " << c.b << " d " << c.d;
    EXPECT_EQ(rows, c.rows) << c.a << " x " << c.b << " d " << c.d;
    EXPECT_LE(uint64_t{columns} * rows, WaterSurface::kMaxCells);
    EXPECT_EQ(columns % 2, 0u);
    EXPECT_EQ(rows % 2, 0u);
  }
}

TEST(WaterSurface, ADropSpreadsAsARingAndTheBorderDoesNotMove) {
  WaterSurface s;
  s.Resize(640, 640, 1, 0.5f);  // 64 x 64
  ASSERT_EQ(s.Columns(), 64u);
  s.DropAt(32, 32);
  EXPECT_FLOAT_EQ(s.Velocity(32, 32), -0.5f / 4);
  EXPECT_FLOAT_EQ(s.Velocity(33, 32), -0.5f / 8);
  EXPECT_FLOAT_EQ(s.Velocity(33, 33), -0.5f / 16);
  EXPECT_FLOAT_EQ(s.Velocity(34, 32), 0.0f);
  for (int i = 0; i < 6; ++i) s.Update();
  // The disturbance has travelled outwards: cells 8 away move, symmetrically.
  EXPECT_GT(std::fabs(s.Height(40, 32)), 1e-5f);
  EXPECT_NEAR(s.Height(40, 32), s.Height(24, 32), 1e-5f);
  EXPECT_NEAR(s.Height(32, 40), s.Height(40, 32), 1e-4f);
  // The border holds no motion; only the level correction touches its height.
  for (uint32_t i = 0; i < 64; ++i) {
    s.Update();
    EXPECT_EQ(s.Velocity(0, i), 0.0f);
    EXPECT_EQ(s.Velocity(i, 63), 0.0f);
    EXPECT_LT(std::fabs(s.Height(0, i)), 1e-3f);
  }
  // Drops off the inner cells do nothing.
  WaterSurface t;
  t.DropAt(0, 1);
  t.DropAt(3, 3);
  for (float h : t.Heights()) EXPECT_EQ(h, 0.0f);
}

TEST(WaterSurface, StaysFiniteAndBoundedOverTenThousandStepsOfRain) {
  gw::srand(7);
  WaterSurface s;
  s.Resize(1920, 1080, 1, 1);
  float largest = 0;
  for (int update = 0; update < 2500; ++update) {  // 4 steps each: 10 000 steps
    if (update % 3 == 0) s.Drop();
    s.Update();
  }
  double sum = 0;
  for (float h : s.Heights()) {
    ASSERT_TRUE(std::isfinite(h));
    largest = std::max(largest, std::fabs(h));
    sum += h;
  }
  EXPECT_LT(largest, 2.0f) << "rings fade; heavy rain does not pile up";
  EXPECT_LT(std::fabs(sum / s.Heights().size()), 0.01) << "the mean level is removed";
  // Without rain the surface calms down.
  for (int i = 0; i < 2000; ++i) s.Update();
  for (float h : s.Heights()) ASSERT_LT(std::fabs(h), 0.05f);
}

TEST(WaterSurface, UnstableSettingsStartAgainAtRestInsteadOfBlowingUp) {
  WaterSurface s;
  s.Resize(256, 256, 1, 0.5f);
  s.settings.damping = 1.5f;  // more than 1: energy grows every step
  s.settings.stepGain = 3.0f;
  for (int i = 0; i < 40; ++i) s.DropAt(10 + i, 20);
  for (int i = 0; i < 3000; ++i) s.Update();
  for (float h : s.Heights()) ASSERT_TRUE(std::isfinite(h));
}

// ---- glyph field ----

TEST(GlyphField, SizeFollowsTheScreenAndTheCellSize) {
  GlyphField f;
  f.Build(1920, 1080, 16);
  EXPECT_EQ(f.Columns(), 121u);
  EXPECT_EQ(f.Rows(), 68u);
  f.Build(1920, 1080, 0);  // 0 counts as 1, and a field that large takes bigger cells
  EXPECT_LE(uint64_t{f.Columns()} * f.Rows(), GlyphField::kMaxCells);
  EXPECT_GE(f.CellSize(), 4u);
  f.Build(0, 0, 16);
  EXPECT_EQ(f.Columns(), 1u);
  EXPECT_EQ(f.Rows(), 1u);
  f.Advance();  // one cell: nothing breaks
}

TEST(GlyphField, RunChanceFollowsTheDensityTable) {
  const std::pair<uint32_t, int> table[] = {{1, 85},  {9, 85},  {10, 60}, {15, 45}, {20, 25}, {25, 20}, {30, 15},
                                            {35, 10}, {44, 10}, {45, 8},  {50, 7},  {55, 5},  {64, 5},  {65, 3},
                                            {80, 2},  {89, 2},  {90, 1},  {100, 1}};
  for (const auto& [d, k] : table) EXPECT_EQ(GlyphField::RunChance(d), k) << "density " << d;
}

TEST(GlyphField, FillsWithGlyphsOverFramesWithinItsCellsAndReplays) {
  auto run = [](uint32_t seed, int frames) {
    gw::srand(seed);
    GlyphField f;
    f.settings.density = 60;
    f.settings.highlight = 1;
    f.settings.glyphCount = 18;
    f.Build(320, 240, 16);
    for (int i = 0; i < frames; ++i) f.Advance();
    return f;
  };
  const GlyphField f = run(3, 300);
  ASSERT_FALSE(f.Glyphs().empty());
  int highlighted = 0, fading = 0;
  for (const auto& g : f.Glyphs()) {
    EXPECT_LT(g.column, f.Columns());
    EXPECT_LT(g.row, f.Rows());
    EXPECT_GE(g.glyph, 1);
    EXPECT_LE(g.glyph, 18);
    highlighted += g.state == GlyphField::GlyphState::kHighlighted;
    fading += g.state == GlyphField::GlyphState::kFading;
  }
  EXPECT_GT(highlighted, 0);
  EXPECT_LT(f.Glyphs().size(), size_t{f.Columns()} * f.Rows());
  // The field is driven by the shared generator only: the same seed, the same field.
  const GlyphField g = run(3, 300);
  ASSERT_EQ(g.Glyphs().size(), f.Glyphs().size());
  for (size_t i = 0; i < f.Glyphs().size(); ++i) EXPECT_EQ(g.Glyphs()[i].glyph, f.Glyphs()[i].glyph);
  (void)fading;
}

TEST(GlyphField, HugeSpinnerCountsAndNoSpinnersAreBothFine) {
  GlyphField f;
  f.settings.spinners = 0xFFFFFFFFu;  // more than cells: bounded by the cell count
  f.Build(64, 64, 16);
  for (int i = 0; i < 50; ++i) f.Advance();
  f.settings.spinners = 0;
  f.Build(64, 64, 16);
  for (uint32_t r = 0; r < f.Rows(); ++r)
    for (uint32_t c = 0; c < f.Columns(); ++c) EXPECT_FALSE(f.At(c, r).spinner);
}

// ---- the variants on the recording device ----

class VariantLogicTest : public ::testing::Test {
 protected:
  void SetUp() override { picture_ = pictures_.AddSolid(200, 100, 0xFF336699u); }

  template <class T>
  std::unique_ptr<T> Start() {
    auto bg = std::make_unique<T>();
    bg->picture.Load(picture_);
    bg->CreateDeviceObjects();
    bg->SetPicturePosition(1);
    bg->SetScreenSize(320, 240);
    bg->PrepareDeviceState();
    return bg;
  }

  static std::vector<gfx::VertexPT> Vertices(const MeshGeometry& g) {
    std::vector<gfx::VertexPT> v(4);
    if (!g.vertices) return {};
    std::memcpy(v.data(), g.vertices->Bytes().data(), 4 * sizeof(gfx::VertexPT));
    return v;
  }

  gfx::RecordingDevice device_{320, 240};
  ScreenView view_;
  TestStore pictures_{device_};
  CurrentScope scope_{&device_, &view_, &pictures_.store};
  ResourceKey picture_;
};

TEST_F(VariantLogicTest, FlameBandFollowsTheFireOffset) {
  struct Case {
    unsigned offset;
    float top, bottom;  // shares of the picture height
  } cases[] = {{0, 0.35f, 1.0f}, {100, 0.85f, 1.5f}, {20, 0.45f, 1.1f}};
  for (const Case& c : cases) {
    auto flame = Start<DS_FlameLight>();
    flame->fireOffset.Load(c.offset);
    flame->OnPictureChanged();
    const auto v = Vertices(flame->FireQuad());
    ASSERT_EQ(v.size(), 4u);
    // (0, y0), (w, y0), (0, y1), (w, y1); v from 0.95 at the top to 1.0 at the bottom.
    EXPECT_FLOAT_EQ(v[0].y, c.top * 100) << c.offset;
    EXPECT_FLOAT_EQ(v[3].y, c.bottom * 100) << c.offset;
    EXPECT_FLOAT_EQ(v[1].x, 200);
    EXPECT_FLOAT_EQ(v[0].v, 0.95f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    const auto haze = Vertices(flame->HazeQuad());
    EXPECT_FLOAT_EQ(haze[2].x, 200);
    EXPECT_FLOAT_EQ(haze[0].y, 100);
  }
}

TEST_F(VariantLogicTest, HeatHazeParametersFollowTheClockEachFrame) {
  auto flame = Start<DS_FlameLight>();
  ASSERT_EQ(flame->showHeatHaze.Value(), 1) << "the built-in effect 63 and bump map 62 are found";
  flame->UpdateFrame(0.0f);
  flame->UpdateFrame(0.1f);
  flame->UpdateFrame(0.2f);
  const auto& h = flame->Haze();
  const float p = 0.2f * 0.05f;  // speed 50 x 0.001 per second
  EXPECT_NEAR(h.offset[0], p, 1e-6f);
  EXPECT_NEAR(h.offset[1], -p, 1e-6f);
  EXPECT_FLOAT_EQ(h.strength, 0.025f * 0.05f);
  EXPECT_FLOAT_EQ(h.bumpScale[0], 1.0f - 0.009f * 88);
  EXPECT_FLOAT_EQ(h.bumpScale[1], (1.0f - 0.009f * 88) * 0.5f) << "h ÷ w of the 200 x 100 picture";
  ASSERT_TRUE(flame->HazeEffect());
  const auto offset = flame->HazeEffect()->Floats("Offset");
  ASSERT_EQ(offset.size(), 2u);
  EXPECT_NEAR(offset[0], p, 1e-6f);
  EXPECT_FLOAT_EQ(flame->HazeEffect()->Floats("stenght")[0], 0.025f * 0.05f);
}

TEST_F(VariantLogicTest, FlameWithoutItsHazeEffectTurnsTheHazeOff) {
  auto flame = std::make_unique<DS_FlameLight>();
  flame->picture.Load(picture_);
  flame->hazeEffectFile.Load({u"common_res.dll", 9999});
  flame->CreateDeviceObjects();
  EXPECT_EQ(flame->showHeatHaze.Value(), 0);
  EXPECT_FALSE(flame->NeedsSceneTexture()) << "no scene target unless an object needs one";
  flame->UpdateFrame(1.0f);  // and it keeps running
}

TEST_F(VariantLogicTest, SceneTextureNeedsAndTheWholeViewAsAnimatedArea) {
  auto flame = Start<DS_FlameLight>();
  EXPECT_TRUE(flame->NeedsSceneTexture());
  flame->showHeatHaze.Load(0);
  EXPECT_FALSE(flame->NeedsSceneTexture());
  EXPECT_TRUE(Start<FakeUndervater>()->NeedsSceneTexture());
  EXPECT_FALSE(Start<FakeLake2D>()->NeedsSceneTexture());

  std::vector<std::unique_ptr<DS_2D_Light>> all;
  all.push_back(Start<DS_FlameLight>());
  all.push_back(Start<FakeUndervater>());
  all.push_back(Start<DS_WaterRingLight>());
  all.push_back(Start<FakeLake2D>());
  all.push_back(Start<DS_MatrixCodeLight>());
  all.push_back(Start<DS_GlassBallLight>());
  for (auto& bg : all) {
    std::vector<TargetRect> areas{{1, 2, 3, 4}};
    EXPECT_TRUE(bg->AddAnimatedArea(areas));
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1].x, 0);
    EXPECT_EQ(areas[1].y, 0);
    EXPECT_EQ(areas[1].width, float(view_.TargetWidth()));
    EXPECT_EQ(areas[1].height, float(view_.TargetHeight()));
    EXPECT_GT(areas[1].width, 0);
  }
}

TEST_F(VariantLogicTest, WaterRingGridFitsThePictureAndSurvivesAReset) {
  auto ring = Start<DS_WaterRingLight>();
  EXPECT_EQ(ring->Surface().Columns(), 128u);
  EXPECT_EQ(ring->Surface().Rows(), 64u);
  for (int i = 0; i < 200; ++i) ring->UpdateFrame(i / 60.0f);
  const std::vector<float> before = ring->Surface().Heights();
  // A device loss and reset keeps the simulation where it was.
  ring->ReleaseDeviceObjects();
  ring->PrepareDeviceState();
  EXPECT_EQ(ring->Surface().Heights(), before);
  // A stalled frame costs a few updates, not a burst; time going back restarts the clock.
  ring->UpdateFrame(1000.0f);
  ring->UpdateFrame(5.0f);
  ring->UpdateFrame(5.01f);
  for (float h : ring->Surface().Heights()) ASSERT_TRUE(std::isfinite(h));
}

TEST_F(VariantLogicTest, GlassBallMotionModes) {
  struct Case {
    int mode;
    float scroll, sway;
  };
  // Speed factor 1 + 0.02 x 50 = 2: P advances by 2 x 0.0625 = 0.125 per second.
  // After 3 s: P = 0.375; m 1: frac(-0.1875) = 0.8125; m 2: 0.1875; m 3: 2|0.375 - 1| - 1.
  const Case cases[] = {{0, 0, 0}, {1, 0.8125f, 0}, {2, 0.1875f, 0}, {3, 0, 2 * std::fabs(0.375f - 1) - 1}};
  for (const Case& c : cases) {
    DS_GlassBallLight::ResetPhase();
    auto ball = Start<DS_GlassBallLight>();
    ball->speedFactor.Set(50, nullptr);
    ball->motion.Load(c.mode);
    ball->UpdateFrame(10.0f);  // the first call only starts the clock
    EXPECT_FLOAT_EQ(DS_GlassBallLight::Phase(), 0.0f);
    ball->UpdateFrame(13.0f);
    EXPECT_NEAR(ball->Scroll(), c.scroll, 1e-5f) << "mode " << c.mode;
    EXPECT_NEAR(ball->Sway(), c.sway, 1e-5f) << "mode " << c.mode;
  }
  // The phase is shared: a second ball continues where the first left it.
  auto other = Start<DS_GlassBallLight>();
  other->motion.Load(2);
  other->UpdateFrame(21.0f);  // 8 s at speed factor 1: 0.5 more
  EXPECT_NEAR(DS_GlassBallLight::Phase(), 0.375f + 0.5f, 1e-5f);
  DS_GlassBallLight::ResetPhase();
}

TEST_F(VariantLogicTest, MatrixCodeFieldCoversTheScreenAndShadesByThePicture) {
  auto code = Start<DS_MatrixCodeLight>();
  EXPECT_EQ(code->Field().Columns(), 320u / 16 + 1);
  EXPECT_EQ(code->Field().Rows(), 240u / 16 + 1);
  code->cellSize.Load(40);
  code->SetPicturePosition(1);  // rebuilt with the new cell size
  EXPECT_EQ(code->Field().Columns(), 9u);
  code->normalColor.Load(0x0000FF00u);
  code->highlightColor.Load(0x00FFFFFFu);
  code->brightness.Set(20, nullptr);  // 0.8
  GlyphField::Glyph normal{0, 0, 1, GlyphField::GlyphState::kNormal};
  GlyphField::Glyph fading{0, 0, 1, GlyphField::GlyphState::kFading};
  GlyphField::Glyph high{0, 0, 1, GlyphField::GlyphState::kHighlighted};
  EXPECT_EQ(code->GlyphColor(normal), 0xCC00FF00u);
  EXPECT_EQ(code->GlyphColor(fading), 0x6600FF00u);
  EXPECT_EQ(code->GlyphColor(high), 0xCCFFFFFFu);
}

// Tiny, thin and missing pictures and odd or empty screens: every variant keeps drawing
// (on the recording device) without trouble, and its simulations stay finite.
TEST_F(VariantLogicTest, OddSizesAndMissingPicturesAreDrawnWithoutTrouble) {
  const ResourceKey pictures[] = {pictures_.AddSolid(1, 1, 0xFFFFFFFFu), pictures_.AddSolid(3, 700, 0xFF102030u),
                                  {u"C:\\nowhere\\missing.jpg", 1}};
  const std::pair<unsigned, unsigned> screens[] = {{1, 1}, {33, 17}, {0, 0}, {4096, 8}};
  for (const ResourceKey& picture : pictures) {
    for (const auto& [w, h] : screens) {
      std::vector<std::unique_ptr<DS_2D_Light>> all;
      all.push_back(std::make_unique<DS_FlameLight>());
      all.push_back(std::make_unique<FakeUndervater>());
      all.push_back(std::make_unique<DS_WaterRingLight>());
      all.push_back(std::make_unique<FakeLake2D>());
      auto code = std::make_unique<DS_MatrixCodeLight>();
      code->cellSize.Load(0);
      code->mode.Load(1);
      all.push_back(std::move(code));
      all.push_back(std::make_unique<DS_GlassBallLight>());
      for (auto& bg : all) {
        bg->picture.Load(picture);
        bg->CreateDeviceObjects();
        bg->SetScreenSize(w, h);
        bg->PrepareDeviceState();
        for (int i = 0; i < 20; ++i) {
          bg->UpdateFrame(i * 0.05f);
          if (bg->NeedsSceneTexture()) bg->BeginSceneTexture();
          bg->DrawBackground(false);
          bg->DrawObjects({}, bg->NeedsSceneTexture() ? 1 : 0);
          bg->EndFrame(false);
        }
        if (auto* ring = dynamic_cast<DS_WaterRingLight*>(bg.get()))
          for (float v : ring->Surface().Heights()) ASSERT_TRUE(std::isfinite(v));
        device_.ClearCalls();
      }
    }
  }
}

}  // namespace
}  // namespace gw::test
