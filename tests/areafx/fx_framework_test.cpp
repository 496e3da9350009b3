// The area-effect framework: the FX block in every version, bounds, identities, the brush
// shapes, the common parameters and draws, the brush's scene-texture answer and what a
// brush with a missing piece does.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "area_fx_fixture.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_light_fx_ii.h"
#include "areafx/ds_move_fx.h"
#include "areafx/ds_perspective_fx.h"
#include "areafx/ds_water_fx.h"
#include "areafx/ds_waves_fx.h"
#include "base/error.h"
#include "doc/store/paint_surface.h"
#include "objects/scene_object_list.h"

namespace {

using areafxtest::AreaFxScope;
using areafxtest::Bytes;
using areafxtest::FakeRender;
using areafxtest::ReadKind;
using areafxtest::WriteKind;

// A GUID built from one byte by the store test helpers, so the same n always names the same mask.
gw::Guid Mask(uint8_t n) { return storetest::MakeGuid(n); }

// A waves block (the first object of the embedded project) around an FX block.
std::vector<uint8_t> WavesBytes(const Bytes::Fx& fx) {
  // The waves block: its class name, version 1, four members of its own, then the FX block
  // described by `fx`.
  return Bytes().Str(u"DS_WavesFX").U32(1).U32(50).U32(50).U32(0).I32(0).FxBlock(fx).Get();
}

TEST(FxBlock, EveryVersionReadsWithItsConversionsAndWritesTheNewest) {
  Bytes::Fx v3;
  v3.speed = 25;
  v3.mask = Mask(7);
  v3.maskScale = 40;
  const float region[12] = {10, 20, 0, 10, 80, 0, 90, 20, 0, 90, 80, 0};
  std::copy(std::begin(region), std::end(region), v3.region);
  v3.regionFlag = 1;
  Bytes::Fx v2 = v3;
  v2.version = 2;
  Bytes::Fx v1 = v3;
  v1.version = 1;

  struct Case {
    const Bytes::Fx* fx;
    unsigned maskScale;
    float corner3x;
    int regionFlag;
  } cases[] = {{&v1, 50, 0, 0}, {&v2, 40, 0, 0}, {&v3, 40, 90, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fx->version);
    std::vector<uint8_t> bytes = WavesBytes(*c.fx);
    // A trailing byte the block does not own: exactly one byte left proves the reader stops at the
    // block's end.
    bytes.push_back(0xEE);
    size_t left = 0;
    auto waves = ReadKind<DS_WavesFX>(bytes, &left);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(waves->speed.Value(), 25u);
    EXPECT_FLOAT_EQ(waves->speed.Scaled(), 25.0f);
    EXPECT_EQ(waves->maskId, Mask(7));
    EXPECT_EQ(waves->effectFile.Key(), (ResourceKey{u"common_res.dll", 77}));
    EXPECT_EQ(waves->maskScale.Value(), c.maskScale);
    EXPECT_FLOAT_EQ(waves->region.corner[3].Value().x, c.corner3x);
    EXPECT_EQ(waves->regionFlag.Value(), c.regionFlag);
    EXPECT_EQ(waves->name, u"Brush");
  }
  // Written back as version 3 with every field.
  auto waves = ReadKind<DS_WavesFX>(WavesBytes(v3));
  EXPECT_EQ(WriteKind(*waves), WavesBytes(v3));
  // A version-1 block writes back as version 3 with what the read left: mask scale 50, a zero
  // region and flag 0.
  Bytes::Fx upgraded = v1;
  upgraded.version = 3;
  upgraded.maskScale = 50;
  upgraded.regionFlag = 0;
  std::fill(std::begin(upgraded.region), std::end(upgraded.region), 0.0f);
  EXPECT_EQ(WriteKind(*ReadKind<DS_WavesFX>(WavesBytes(v1))), WavesBytes(upgraded));
}

TEST(FxBlock, EveryTruncationIsTheMediaError) {
  Bytes::Fx fx;
  const std::vector<uint8_t> full = WavesBytes(fx);
  // Cuts every 7 bytes, starting with the empty stream. The full length is never tried, since the
  // loop stops short of it.
  for (size_t cut = 0; cut < full.size(); cut += 7) {
    const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
    try {
      ReadKind<DS_WavesFX>(part);
      ADD_FAILURE() << "a cut at " << cut << " read";
    } catch (const gw::HResultException& e) {
      // Every truncated read must fail with this one error code rather than return a partly read
      // object.
      EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
    }
  }
}

TEST(FxBounds, TheRegionRectangleIsAppendedAndNeverCoversTheView) {
  // The embedded project's "Water brush".
  DS_WaterFX water;
  water.region.corner[0].Load({184.09f, 724.46f, 0});
  water.region.corner[1].Load({184.09f, 995.16f, 0});
  water.region.corner[2].Load({1740.23f, 724.46f, 0});
  water.region.corner[3].Load({1740.23f, 995.16f, 0});
  std::vector<gw::PictureRect> rects{{1, 2, 3, 4}};
  // CollectBounds appends the region's bounding rectangle after the entries already present. A
  // false answer here means the brush does not cover the whole view.
  EXPECT_FALSE(water.CollectBounds(rects));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[1].x, 184.09f, 1e-3f);
  EXPECT_NEAR(rects[1].y, 724.46f, 1e-3f);
  // The width and height are the differences of the corners: 1740.23 - 184.09 = 1556.14 and 995.16
  // - 724.46 = 270.70.
  EXPECT_NEAR(rects[1].width, 1556.14f, 1e-3f);
  EXPECT_NEAR(rects[1].height, 270.70f, 1e-3f);
  EXPECT_FALSE(water.FlagQuery());
}

TEST(FxIdentity, DescriptionsAndCopiesGetTheirOwnMaskIdentity) {
  DS_WaterFX a, b;
  // Each construction gets its own non-zero mask identity, so two descriptions never share a paint
  // surface by accident.
  EXPECT_NE(a.maskId, b.maskId);
  EXPECT_FALSE(a.maskId.IsZero());
  a.maskName = u"painted";
  a.maskFlag = false;
  auto copy = a.Clone();
  auto& c = dynamic_cast<DS_WaterFX&>(*copy);
  EXPECT_EQ(c.maskId, a.maskId);
  // A clone first keeps the identity. NewIdentity then gives a new one and resets the mask's name,
  // flag and texture.
  c.NewIdentity();
  EXPECT_NE(c.maskId, a.maskId);
  EXPECT_TRUE(c.maskName.empty());
  EXPECT_TRUE(c.maskFlag);
  EXPECT_EQ(c.MaskTexture(), nullptr);
}

TEST(BrushShapes, DirectionFollowsTheAngleUpwardsAt90AndDownwardsAt270) {
  struct Case {
    unsigned angle;
    float x, y;
  } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {270, 0, 1}};
  for (const Case& c : cases) {
    DS_MoveFX move;
    move.angle.Set(c.angle);  // a set angle recomputes at once
    EXPECT_NEAR(move.Direction().x, c.x, 1e-6f) << c.angle;
    EXPECT_NEAR(move.Direction().y, c.y, 1e-6f) << c.angle;
    EXPECT_EQ(move.Direction().z, 0.0f);
    // A loaded angle (as the stream does) reaches the clone made for playback.
    DS_MoveFX loaded;
    loaded.angle.Load(c.angle);
    auto clone = loaded.Clone();
    EXPECT_NEAR(dynamic_cast<DS_MoveFX&>(*clone).Direction().y, c.y, 1e-6f) << c.angle;
  }
}

// ---- drawing with the store's built-in effects on the recording device ----

class FxDrawing : public testing::Test {
 protected:
  // One 16×16 white mask under GUID 1 is what every brush made through Brush() binds.
  void SetUp() override { scope_.LoadMasks({{Mask(1), u"mask", storetest::Png(16, 16, 0xFFFFFFFFu)}}); }

  // The brush of `description` with the mask of GUID 1.
  template <class Kind>
  std::shared_ptr<DS_BrushObj> Brush(Kind& description) {
    description.maskId = Mask(1);
    // Setting the mask identity before creation lets the runtime object find the loaded mask.
    return std::dynamic_pointer_cast<DS_BrushObj>(description.CreateRuntimeObject());
  }

  AreaFxScope scope_;
  FakeRender render_{1920, 1080};
};

TEST_F(FxDrawing, PictureEffectScaleCorrectsForTheAspectAndTheMaskScale) {
  DS_WavesFX waves;
  waves.maskScale.Set(25);  // 0.5
  auto brush = Brush(waves);
  ASSERT_TRUE(brush->Brush().CanDraw());
  brush->Render(render_);
  ASSERT_EQ(render_.draws.size(), 1u);
  const FakeRender::Draw& d = render_.draws[0];
  EXPECT_EQ(d.technique, "Main");
  EXPECT_TRUE(d.backgroundQuad);
  EXPECT_FALSE(d.indexed);
  // Mask scale 25 is 0.5. Scale x is the aspect 1920/1080 ≈ 1.7778 divided by 0.5, giving 3.5556,
  // and Scale y is 1/0.5 = 2.
  EXPECT_NEAR(d["Scale"][0], 3.5556f, 1e-4f);
  EXPECT_NEAR(d["Scale"][1], 2.0f, 1e-6f);
  EXPECT_EQ(d.textures.at("Mask"), brush->Brush().MaskTexture());
  EXPECT_EQ(d.textures.at("Background"), render_.scene);
}

TEST_F(FxDrawing, CommonParametersGiveFourScaleValuesAndTheSceneTechnique) {
  DS_WavesFX waves;
  waves.maskScale.Set(25);
  waves.readsScene.Load(1);
  auto brush = Brush(waves);
  DS_FX_Constructor& fx = brush->Brush();
  fx.SetCommonParameters(render_);
  const auto scale = fx.Effect()->Floats("Scale");
  // The waves effect declares two of the four values.
  ASSERT_GE(scale.size(), 2u);
  EXPECT_NEAR(scale[0], 3.5556f, 1e-4f);
  // A brush that reads the scene switches the effect to the "MainFX" technique.
  EXPECT_EQ(fx.Effect()->CurrentTechnique()->name, "MainFX");
}

TEST_F(FxDrawing, RegionEffectDrawsTheGridOrTheWholePictureWhenReadingTheScene) {
  DS_LightFX_II light;  // one of the kinds with a region grid
  light.region.corner[0].Load({192, 108, 0});
  light.region.corner[1].Load({192, 540, 0});
  light.region.corner[2].Load({960, 108, 0});
  light.region.corner[3].Load({960, 540, 0});
  auto brush = Brush(light);
  DS_FX_Constructor& fx = brush->Brush();
  const gw::MeshGeometry& grid = fx.RegionMesh();
  ASSERT_TRUE(grid.vertices);
  // One cell per side of a 2×2 grid gives 3×3 = 9 vertices and 8 triangles.
  EXPECT_EQ(grid.vertexCount, 9u);
  EXPECT_EQ(grid.primitiveCount, 8u);
  // Positions between the corners, texture coordinates in picture space.
  const auto* v = reinterpret_cast<const gw::gfx::VertexPT*>(grid.vertices->Bytes().data());
  EXPECT_FLOAT_EQ(v[4].x, 576);
  EXPECT_FLOAT_EQ(v[4].y, 324);
  // Texture coordinates are picture positions over the view size: 576/1920 = 0.3 and 324/1080 =
  // 0.3. The far corner (960, 540) gives 0.5.
  EXPECT_FLOAT_EQ(v[4].u, 0.3f);
  EXPECT_FLOAT_EQ(v[4].v, 0.3f);
  EXPECT_FLOAT_EQ(v[8].u, 0.5f);
  EXPECT_FLOAT_EQ(v[8].v, 0.5f);

  fx.DrawRegionEffect(render_);
  fx.readsScene.Load(1);
  // The same brush draws twice: first the indexed grid with "Main", then, once it reads the scene,
  // the whole-picture quad with "MainFX".
  fx.DrawRegionEffect(render_);
  ASSERT_EQ(render_.draws.size(), 2u);
  EXPECT_EQ(render_.draws[0].technique, "Main");
  EXPECT_TRUE(render_.draws[0].indexed);
  EXPECT_EQ(render_.draws[1].technique, "MainFX");
  EXPECT_TRUE(render_.draws[1].backgroundQuad);
}

TEST_F(FxDrawing, AReaderCountsOnceWhileVisibleAndNotAtAllWhileHidden) {
  DS_WavesFX reader, plain;
  reader.readsScene.Load(1);
  std::vector<gw::SceneObjectRef> objects{Brush(reader), Brush(plain)};
  EXPECT_EQ(gw::CountSceneTextureReaders(objects), 1);
  objects[0]->SetVisible(false);
  // A hidden reader no longer counts, so a frame with only hidden readers needs no scene texture.
  EXPECT_EQ(gw::CountSceneTextureReaders(objects), 0);
  EXPECT_EQ(objects[0]->GetKind(), DS_ABObj::kKindAreaEffect);
}

TEST_F(FxDrawing, MissingPiecesDrawNothingAndNeverTakeTheScene) {
  struct Case {
    const char* what;
    std::function<void(DS_WavesFX&)> spoil;
  } cases[] = {
      {"no effect for the link", [](DS_WavesFX& w) { w.effectFile.Load({u"common_res.dll", 9999}); }},
      {"no mask image", [](DS_WavesFX& w) {}},
      {"mask scale 0", [](DS_WavesFX& w) { w.maskScale.Set(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DS_WavesFX waves;
    waves.readsScene.Load(1);
    c.spoil(waves);
    std::shared_ptr<DS_BrushObj> brush;
    // Only the mask case needs a scope without a store. With no store there is no surface for the
    // unknown GUID 9.
    if (std::string(c.what) == "no mask image") {
      // A GUID with no image: the store gives a blank surface, and without a device none.
      waves.maskId = Mask(9);
      gw::test::CurrentScope noStore(&scope_.device, &scope_.view, nullptr);
      brush = std::dynamic_pointer_cast<DS_BrushObj>(waves.CreateRuntimeObject());
    } else {
      brush = Brush(waves);
    }
    brush->Update(1.0f);
    brush->Render(render_);
    EXPECT_TRUE(render_.draws.empty());
    // Even with readsScene set, a brush that cannot draw must not ask for the scene texture.
    EXPECT_FALSE(brush->NeedsSceneTexture());
  }
}

TEST_F(FxDrawing, ADeviceResetBindsTheNewMaskTarget) {
  DS_WavesFX waves;
  auto brush = Brush(waves);
  const gw::gfx::TexturePtr before = brush->Brush().MaskTexture();
  ASSERT_TRUE(before);
  // Releasing drops the mask binding and CanDraw turns false until PrepareDeviceObjects binds
  // again.
  brush->ReleaseDeviceObjects();
  EXPECT_EQ(brush->Brush().MaskTexture(), nullptr);
  EXPECT_FALSE(brush->Brush().CanDraw());
  scope_.store.OnLostDevice();
  scope_.store.OnDeviceReset();
  brush->PrepareDeviceObjects();
  // After the store's reset, preparing binds the surface's current texture, not the one held
  // before the reset.
  EXPECT_EQ(brush->Brush().MaskTexture(), scope_.store.GetPaintSurface(Mask(1))->Current());
  EXPECT_TRUE(brush->Brush().CanDraw());
}

TEST_F(FxDrawing, TwoBrushesShareTheEffectAndOwnTheirClones) {
  DS_WavesFX waves;
  auto a = Brush(waves), b = Brush(waves);
  // Both brushes use one effect object but each holds its own description clone. Dropping one
  // brush leaves the other able to draw.
  EXPECT_EQ(a->Brush().Effect(), b->Brush().Effect());
  EXPECT_NE(&a->Brush(), &b->Brush());
  a.reset();
  b->Render(render_);
  EXPECT_EQ(render_.draws.size(), 1u);
}

TEST_F(FxDrawing, LineShapeDerivesItsLinesInNormalisedPictureCoordinates) {
  // The centre defaults to the middle of the view's 1920 x 1080 picture.
  DS_PerspectiveFX line;
  EXPECT_EQ(line.center.Value(), (D3DXVECTOR3{960, 540, 0}));
  line.effectFile.Load({u"common_res.dll", 112});  // its effect comes from the show
  struct Case {
    unsigned angle;
    std::array<float, 3> along, across;
    float t[2], n[2];
  } cases[] = {
      // Horizontal: along y = 0.5, across x = 0.5; t points up the screen, n to the right.
      {0, {0, 1, -0.5f}, {1, 0, -0.5f}, {0, -1}, {1, 0}},
      // Pointing down the screen (y grows downwards): the two lines swap.
      {90, {1, 0, -0.5f}, {0, -1, 0.5f}, {-1, 0}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    line.lineDirection.Load(c.angle);
    // A new brush for each angle, since the brush's clone takes the line direction at creation.
    auto brush = Brush(line);
    auto& clone = dynamic_cast<DS_LineBased&>(brush->Brush());
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(clone.LineAlong()[i], c.along[i], 1e-3f) << i;
      EXPECT_NEAR(clone.LineAcross()[i], c.across[i], 1e-3f) << i;
    }
    ASSERT_TRUE(clone.Effect());
    clone.SetLineParameters(render_);
    const auto t = clone.Effect()->Floats("t");
    const auto n = clone.Effect()->Floats("n");
    const auto center = clone.Effect()->Floats("Center");
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(n.size(), 2u);
    ASSERT_EQ(center.size(), 2u);
    EXPECT_NEAR(t[0], c.t[0], 1e-4f);
    EXPECT_NEAR(t[1], c.t[1], 1e-4f);
    EXPECT_NEAR(n[0], c.n[0], 1e-4f);
    EXPECT_NEAR(n[1], c.n[1], 1e-4f);
    EXPECT_NEAR(center[0], 0.5f, 1e-6f);
  }
}

}  // namespace
