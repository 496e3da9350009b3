// The plain background as a renderer, on the recording device: drawing order, the
// scene-texture chain's targets, depth offsets, fixed state, targets of other sizes and
// what survives a device reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "background_fixture.h"
#include "backgrounds/effect_reference.h"
#include "backgrounds/target_stack.h"
#include "doc/store/device_object.h"
#include "doc/store/ds_hlsl_effect_file.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/placement.h"

namespace gw::test {
namespace {

using gfx::RecordedCall;

// Runs on a 640 × 480 recording device with no GPU. Each test starts from a solid 320 × 200
// picture and a 4 × 4 border picture. Scope is declared after device, view and store, so it is
// destroyed before them.
class BackgroundTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kW = 640, kH = 480;

  // A background as a player sets one up for a slide start.
  std::unique_ptr<DS_2D_Light> Started() {
    auto bg = std::make_unique<DS_2D_Light>();
    bg->picture.Load(picture);
    bg->camera.borderPicture = BorderKey(border);
    bg->CreateDeviceObjects();
    bg->SetScreenSize(kW, kH);
    bg->PrepareDeviceState();
    return bg;
  }

  // Draws one frame the way a slide does.
  void Frame(DS_2D_Light& bg, std::vector<SceneDrawable*> objects) {
    // Unlike the pixel tests, the background itself counts as a reader when it needs the scene
    // texture. The sum tells DrawObjects how long the chain of readers is.
    int readers = bg.NeedsSceneTexture() ? 1 : 0;
    for (SceneDrawable* o : objects) readers += o->NeedsSceneTexture() ? 1 : 0;
    // Without readers, no scene target is bound and everything draws straight to the screen.
    if (readers > 0) bg.BeginSceneTexture();
    bg.DrawBackground(false);
    bg.DrawObjects(objects, readers);
    bg.EndFrame(false);
  }

  gfx::RecordingDevice device{kW, kH};
  ScreenView view;
  TestStore pictures{device};
  CurrentScope scope{&device, &view, &pictures.store};
  ResourceKey picture = pictures.AddSolid(320, 200, 0xFF102030u);
  ResourceKey border = pictures.AddSolid(4, 4, 0xFF000080u);
};

// Counts the store's reset notifications.
class ResetCounter final : public DeviceObject {
 public:
  void OnLostDevice() override {}
  void OnResetDevice() override { ++resets; }
  int resets = 0;
};

// The list is walked from last to first, and object 2 is hidden, so the expected order is 3, 1, 0.
TEST_F(BackgroundTest, ObjectsAreDrawnLastToFirstAndInvisibleOnesSkipped) {
  auto bg = Started();
  std::vector<int> order;
  auto tex = MakeTexture(device, 1, 1, {0xFFFFFFFFu});
  std::vector<std::unique_ptr<FakeObject>> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(std::make_unique<FakeObject>([&, i](DS_ABRender& r) {
      order.push_back(i);
      // Each quad starts at x = i, so a recorded draw's first vertex shows which object made it.
      r.DrawTextured(Quad(tex, float(i), 0, float(i) + 1, 1));
    }));
  }
  objects[2]->visible = false;
  // Setup calls from Started and MakeTexture are dropped so that only this frame's draws are
  // counted.
  device.ClearCalls();
  Frame(*bg, {objects[0].get(), objects[1].get(), objects[2].get(), objects[3].get()});

  EXPECT_EQ(order, (std::vector<int>{3, 1, 0}));
  // The picture first, then the objects' quads in that order, then the four border bars.
  const auto draws = device.Draws();
  // The count is one picture draw, plus three visible objects, plus four border bars: 1 + 3 + 4 =
  // 8.
  ASSERT_EQ(draws.size(), 1u + 3u + 4u);
  EXPECT_EQ(draws[0]->state.textures[0], bg->PictureTexture());
  const float firstX[] = {3, 1, 0};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(draws[1 + i]->Vertex<gfx::VertexPCT>(0).x, firstX[i]);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(draws[i]->state.textures[0], view.BorderTexture());
}

TEST_F(BackgroundTest, OneReaderSeesTheSceneTargetAndDrawsToTheScreen) {
  auto bg = Started();
  gfx::TexturePtr seen, seenByPlain;
  // The walk runs last to first, so plain is drawn before the reader, into scene target 0, which
  // the reader then reads.
  FakeObject reader([&](DS_ABRender& r) { seen = r.SceneTexture(); }, true);
  FakeObject plain([&](DS_ABRender& r) { seenByPlain = r.SceneTexture(); });
  device.ClearCalls();
  Frame(*bg, {&reader, &plain});

  // Background and the plain object went into scene target 0; the reader read it.
  EXPECT_EQ(seenByPlain, bg->PictureTexture());
  EXPECT_EQ(seen, bg->SceneTarget(0));
  const auto draws = device.Draws();
  ASSERT_GE(draws.size(), 1u);
  EXPECT_EQ(draws[0]->target, bg->SceneTarget(0)) << "the picture is drawn into the scene target";
  // The only reader is also the last one in the chain, so it draws to the screen and the frame
  // ends there.
  EXPECT_EQ(device.RenderTarget(), nullptr) << "the frame ends on the screen";
  EXPECT_EQ(bg->SceneTexture(), bg->PictureTexture()) << "after the walk objects read the picture again";
  EXPECT_EQ(view.PlacementMode(), gw::kPlaceFit) << "the placement mode is back";
}

// Because the walk runs from the end of the list, laterInList is the first reader met and
// earlierInList the second.
TEST_F(BackgroundTest, TwoReadersChainThroughBothTargets) {
  auto bg = Started();
  struct Seen {
    gfx::TexturePtr scene, target;
  };
  Seen first, second;
  FakeObject laterInList([&](DS_ABRender& r) { first = {r.SceneTexture(), device.RenderTarget()}; }, true);
  FakeObject earlierInList([&](DS_ABRender& r) { second = {r.SceneTexture(), device.RenderTarget()}; }, true);
  Frame(*bg, {&earlierInList, &laterInList});

  // The first reader met reads target 0 and draws into target 1, which the second reads
  // while drawing to the screen.
  EXPECT_EQ(first.scene, bg->SceneTarget(0));
  EXPECT_EQ(first.target, bg->SceneTarget(1));
  EXPECT_EQ(second.scene, bg->SceneTarget(1));
  EXPECT_EQ(second.target, nullptr);
  // Switching to target 1 cleared it to opaque black.
  bool cleared = false;
  for (const RecordedCall& c : device.Calls())
    if (c.kind == RecordedCall::Kind::Clear && c.target == bg->SceneTarget(1))
      cleared = c.clearColor == DS_2D_Light::kSceneClear;
  EXPECT_TRUE(cleared);
}

// glow sits last in the list, so it is drawn first, while the chain is on scene target 0. It
// pushes and pops a texture target, and the reader after it must still see the screen's kPlaceFit
// mode.
TEST_F(BackgroundTest, TargetsPushedInsideTheChainKeepTheScreenMode) {
  auto bg = Started();
  gw::Error error;
  auto surface = device.CreateRenderTarget(512, 512, &error);
  int modeWhileReading = -1;
  FakeObject glow([&](DS_ABRender& r) {
    r.PushTarget(surface, gw::kPlaceTexture);
    r.PopTarget();
  });
  FakeObject reader([&](DS_ABRender&) { modeWhileReading = view.PlacementMode(); }, true);
  Frame(*bg, {&reader, &glow});
  EXPECT_EQ(modeWhileReading, gw::kPlaceFit) << "the last reader draws to the screen as placed";
}

// Three readers are announced but only one is met. The chain still ends on the screen and leaves
// scene-texture mode.
TEST_F(BackgroundTest, MoreReadersAnnouncedThanMetStillEndOnTheScreen) {
  auto bg = Started();
  gfx::TexturePtr seen;
  FakeObject reader([&](DS_ABRender& r) { seen = r.SceneTexture(); }, true);
  SceneDrawable* objects[] = {&reader};
  bg->BeginSceneTexture();
  bg->DrawBackground(false);
  bg->DrawObjects(objects, 3);
  EXPECT_EQ(device.RenderTarget(), nullptr);
  EXPECT_FALSE(bg->InSceneTexture());
  // A reader without an announced chain reads the picture.
  bg->DrawObjects(objects, 0);
  EXPECT_EQ(seen, bg->PictureTexture());
}

TEST_F(BackgroundTest, DepthOffsetFollowsTheObjectDepth) {
  auto bg = Started();
  view.SetCameraTransform(true, {100, 140, 0});  // camera offset (220, 100)
  struct Case {
    unsigned depth;
    float f;
  };
  // The expected factors are 100 / depth − 1: depth 100 gives 0, depth 200 gives −0.5 (offset
  // −110, −50), and depth 50 gives 1 (offset 220, 100).
  for (const Case c : {Case{100, 0.0f}, Case{200, -0.5f}, Case{50, 1.0f}}) {
    gw::Matrix offset;
    FakeObject o([&](DS_ABRender&) { offset = view.DepthOffset(); }, false, c.depth);
    SceneDrawable* objects[] = {&o};
    // No frame is needed; DrawObjects alone sets the depth offset before each object renders.
    bg->DrawObjects(objects, 0);
    EXPECT_FLOAT_EQ(offset.m[3][0], c.f * 220) << "depth " << c.depth;
    EXPECT_FLOAT_EQ(offset.m[3][1], c.f * 100) << "depth " << c.depth;
  }
}

TEST_F(BackgroundTest, PrepareSetsTheFixedStateAndMakesTwoTargets) {
  // The counter is added before Started, so the reset that PrepareDeviceState requests from the
  // store reaches it.
  auto counter = std::make_shared<ResetCounter>();
  pictures.store.AddDeviceObject(Guid{}, counter);
  auto bg = Started();
  const gfx::DeviceState& s = device.State();
  // The fixed state has no depth test or write, takes colour from stage 0's texture, disables
  // stage 1, and blends with source alpha over inverse source alpha.
  EXPECT_FALSE(s.depth.test);
  EXPECT_FALSE(s.depth.write);
  EXPECT_EQ(s.samplers[0], gfx::SamplerState::LinearMirror());
  EXPECT_EQ(s.stages[0].colorOp, gfx::TextureOp::SelectArg1);
  EXPECT_EQ(s.stages[0].colorArg1, gfx::TextureArg::Texture);
  EXPECT_EQ(s.stages[0].colorArg2, gfx::TextureArg::Diffuse);
  EXPECT_EQ(s.stages[1].colorOp, gfx::TextureOp::Disable);
  EXPECT_EQ(s.stages[1].texCoordIndex, 1);
  EXPECT_EQ(s.blend.src, gfx::BlendFactor::SrcAlpha);
  EXPECT_EQ(s.blend.dest, gfx::BlendFactor::InvSrcAlpha);
  EXPECT_EQ(counter->resets, 1) << "the store restores its device objects";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(bg->SceneTarget(i));
    EXPECT_TRUE(bg->SceneTarget(i)->IsRenderTarget());
    EXPECT_EQ(bg->SceneTarget(i)->Width(), kW);
    EXPECT_EQ(bg->SceneTarget(i)->Height(), kH);
  }
  // Two distinct targets let a chain of readers read one target while drawing into the other.
  EXPECT_NE(bg->SceneTarget(0), bg->SceneTarget(1));
}

TEST_F(BackgroundTest, AfterADeviceResetTheBackgroundDrawsAgainWithoutReloading) {
  auto bg = Started();
  Frame(*bg, {});
  const gfx::TexturePtr picture = bg->PictureTexture();

  // The loop spins until the recording device reports a status other than Lost.
  device.SimulateDeviceLoss(1);
  while (device.Status() == gfx::DeviceStatus::Lost) {
  }
  // Releasing drops the scene targets and the scene texture but keeps the picture texture.
  bg->ReleaseDeviceObjects();
  EXPECT_FALSE(bg->SceneTarget(0));
  EXPECT_FALSE(bg->SceneTexture());
  device.Reset();
  // Only PrepareDeviceState runs after the reset, with no CreateDeviceObjects or reload, yet the
  // first draw uses the same picture pointer as before.
  bg->PrepareDeviceState();
  device.ClearCalls();
  gfx::TexturePtr seen;
  FakeObject reader([&](DS_ABRender& r) { seen = r.SceneTexture(); }, true);
  Frame(*bg, {&reader});

  ASSERT_FALSE(device.Draws().empty());
  EXPECT_EQ(device.Draws()[0]->state.textures[0], picture);
  // The picture quad is two triangles.
  EXPECT_EQ(device.Draws()[0]->primitiveCount, 2u);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->IsLost()) << "new scene targets after the reset";
}

TEST_F(BackgroundTest, ZeroSizedBackBufferGetsNoTargetsAndObjectsReadThePicture) {
  gfx::RecordingDevice minimised(0, 0);
  // This scope makes the 0 × 0 device current for Started. With nothing to size the targets by,
  // none are made, and the reader falls back to the picture.
  CurrentScope onMinimised(&minimised, &view, &pictures.store);
  auto bg = Started();
  EXPECT_FALSE(bg->SceneTarget(0));
  gfx::TexturePtr seen;
  FakeObject reader([&](DS_ABRender& r) { seen = r.SceneTexture(); }, true);
  Frame(*bg, {&reader});
  EXPECT_EQ(seen, bg->PictureTexture());
  EXPECT_EQ(minimised.RenderTarget(), nullptr);
}

TEST_F(BackgroundTest, PictureQuadAndCameraFollowThePicture) {
  auto bg = Started();
  EXPECT_EQ(bg->PictureWidth(), 320u);
  EXPECT_EQ(bg->PictureHeight(), 200u);
  // 320 × 0.8 = 256 and 200 × 0.8 = 160.
  EXPECT_EQ(bg->camera.viewWidth.Value(), 256u);  // 0.8 × the picture
  EXPECT_EQ(bg->camera.viewHeight.Value(), 160u);
  EXPECT_FLOAT_EQ(view.SourceWidth(), 320);

  // Setting the link reloads the picture and re-fits the camera.
  bg->picture.Set(pictures.AddSolid(100, 400, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(bg->PictureWidth(), 100u);
  EXPECT_EQ(bg->PictureHeight(), 400u);
  EXPECT_FLOAT_EQ(view.SourceWidth(), 100);
  EXPECT_FLOAT_EQ(view.Placed().Height(), float(kH)) << "fit: a tall picture fills the height";
  // The quad is in picture units with the same corner order as Quad: v[0] at (0, 400), v[2] at x =
  // 100, and v[3], top right, at texture coordinate (1, 0).
  const auto* v = reinterpret_cast<const gfx::VertexPT*>(bg->BackgroundQuad().vertices->Bytes().data());
  EXPECT_EQ(v[0].y, 400);
  EXPECT_EQ(v[2].x, 100);
  EXPECT_EQ(v[3].u, 1);
  EXPECT_EQ(v[3].v, 0);

  // A key the source has nothing for: no texture, a cleared frame, no picture draw.
  bg->picture.Set({u"C:\\missing.jpg", 1}, nullptr);
  EXPECT_FALSE(bg->PictureTexture());
  device.ClearCalls();
  bg->DrawBackground(false);
  ASSERT_EQ(device.Calls().size(), 1u);
  EXPECT_EQ(device.Calls()[0].kind, RecordedCall::Kind::Clear);
}

// surface is pushed twice and small once, so three pops return to the screen. Each pop restores
// the outer target's size and mode, and the last one brings back kPlaceFill.
TEST_F(BackgroundTest, PushedTargetsNestAndRestoreSizeAndMode) {
  auto bg = Started();
  bg->SetPicturePosition(gw::kPlaceFill);
  gw::Error error;
  auto surface = device.CreateRenderTarget(512, 512, &error);
  auto small = device.CreateRenderTarget(64, 32, &error);

  bg->PushTarget(surface, gw::kPlaceTexture);
  EXPECT_TRUE(bg->InsideTexture());
  EXPECT_EQ(view.TargetWidth(), 512u);
  EXPECT_EQ(view.PlacementMode(), gw::kPlaceTexture);
  // The 800 × 600 size is not applied later either: after the pops the width is kW again.
  bg->SetScreenSize(800, 600);  // ignored for the size while inside
  EXPECT_EQ(bg->TargetWidth(), 512u);
  bg->PushTarget(surface, gw::kPlaceTexture);

  bg->PushTarget(small, gw::kPlaceStretch);
  EXPECT_EQ(view.TargetHeight(), 32u);
  EXPECT_EQ(view.PlacementMode(), gw::kPlaceStretch);
  bg->PopTarget();
  EXPECT_EQ(view.PlacementMode(), gw::kPlaceTexture) << "back to the outer target's mode";
  EXPECT_TRUE(bg->InsideTexture());
  EXPECT_EQ(bg->TargetWidth(), 512u);
  bg->PopTarget();
  bg->PopTarget();
  EXPECT_FALSE(bg->InsideTexture());
  EXPECT_EQ(bg->TargetWidth(), kW);
  EXPECT_EQ(bg->TargetHeight(), kH);
  EXPECT_EQ(view.PlacementMode(), gw::kPlaceFill);
  EXPECT_EQ(TargetStackDepth(), 0u);
  // Popping an empty stack leaves the screen size unchanged.
  bg->PopTarget();  // one too many keeps the screen size
  EXPECT_EQ(bg->TargetWidth(), kW);
}

TEST_F(BackgroundTest, CameraMotionSwitch) {
  auto bg = Started();
  bg->camera.mode.Set(1);
  EXPECT_FALSE(bg->CameraMotionEnabled());
  // EnableCameraMotion returns the previous setting: false when it is switched on, true when it is
  // switched off at the end.
  EXPECT_FALSE(bg->EnableCameraMotion(true));
  EXPECT_TRUE(bg->CameraMotionEnabled());
  // Wandering with zoom 1.2 shows a part of the picture.
  EXPECT_FLOAT_EQ(view.SourceWidth(), 266);
  // A single step of 0.1 is enough to make the view's camera active.
  bg->UpdateFrame(0.1f);
  EXPECT_TRUE(view.CameraActive());
  EXPECT_TRUE(bg->EnableCameraMotion(false));
  EXPECT_FLOAT_EQ(view.SourceWidth(), 320);
}

// Geometry drawing on the recording device: which ranges, culling and blending each draw had.
class GeometryTest : public BackgroundTest {
 protected:
  // Each quad takes four vertices, six indices and two triangles; the texture is a 1 × 1 white
  // one.
  MeshGeometry Mesh(uint32_t quads, gfx::VertexFormat format = gfx::kVertexPCT) {
    MeshGeometry g;
    g.vertices = device.CreateVertexBuffer(size_t{quads} * 4 * format.Stride(), gfx::BufferUsage::Static);
    g.indices = device.CreateIndexBuffer(size_t{quads} * 6, gfx::BufferUsage::Static);
    g.format = format;
    g.primitiveCount = quads * 2;
    g.texture = MakeTexture(device, 1, 1, {0xFFFFFFFFu});
    return g;
  }
  // Calls are cleared first, so only the draws made inside `draw` are returned.
  std::vector<const RecordedCall*> DrawsOf(const std::function<void()>& draw) {
    device.ClearCalls();
    draw();
    return device.Draws();
  }
};

TEST_F(GeometryTest, QuadRangeDrawsItsQuadsBlendedAndClampsToTheList) {
  auto bg = Started();
  QuadListGeometry list{Mesh(10), 10};
  // A start of 3 with a count of 4 draws from index 3 × 6 = 18, as 4 × 2 = 8 triangles.
  auto draws = DrawsOf([&] { bg->DrawQuadRange(list, nullptr, 3, 4); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->start, 18u);
  EXPECT_EQ(draws[0]->primitiveCount, 8u);
  EXPECT_EQ(draws[0]->state.blend, gfx::BlendState::Alpha());
  EXPECT_EQ(draws[0]->state.stages[0].alphaOp, gfx::TextureOp::Modulate);
  EXPECT_FALSE(device.State().blend.enable) << "blending is put back";
  // Starting at 8 of 10 leaves only 2 quads, so 4 triangles; a start of 10 is past the end and
  // draws nothing.
  draws = DrawsOf([&] { bg->DrawQuadRange(list, nullptr, 8, 5); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->primitiveCount, 4u) << "only the quads the list has";
  EXPECT_TRUE(DrawsOf([&] { bg->DrawQuadRange(list, nullptr, 10, 1); }).empty());
}

TEST_F(GeometryTest, ParticlesBlendByTheirSpriteSetting) {
  auto bg = Started();
  struct Case {
    int additive;
    bool second;
    gfx::BlendFactor firstDest, secondDest;
  };
  // A single draw blends over inverse source alpha when additive is 0, and onto One otherwise.
  // With a second texture, the first draw is always inverse source alpha, and the second draw uses
  // One only for additive 1.
  const Case cases[] = {
      {0, false, gfx::BlendFactor::InvSrcAlpha, {}},
      {1, false, gfx::BlendFactor::One, {}},
      {2, false, gfx::BlendFactor::One, {}},
      {1, true, gfx::BlendFactor::InvSrcAlpha, gfx::BlendFactor::One},
      {2, true, gfx::BlendFactor::InvSrcAlpha, gfx::BlendFactor::InvSrcAlpha},
  };
  for (const Case& c : cases) {
    ParticleGeometry system{{Mesh(5), 5}, c.additive, c.second ? MakeTexture(device, 1, 1, {0xFFFF0000u}) : nullptr};
    const auto draws = DrawsOf([&] { bg->DrawParticles(system); });
    ASSERT_EQ(draws.size(), c.second ? 2u : 1u) << c.additive;
    EXPECT_EQ(draws[0]->primitiveCount, 10u);
    EXPECT_EQ(draws[0]->state.raster.cull, gfx::CullMode::None);
    EXPECT_EQ(draws[0]->state.blend.dest, c.firstDest) << c.additive << " " << c.second;
    if (c.second) {
      EXPECT_EQ(draws[1]->state.blend.dest, c.secondDest) << c.additive;
      EXPECT_EQ(draws[1]->state.textures[0], system.secondTexture);
      EXPECT_EQ(draws[1]->state.stages[0].colorOp, gfx::TextureOp::SelectArg1);
    }
    // After every case blending is off and the destination factor is back to InvSrcAlpha.
    EXPECT_FALSE(device.State().blend.enable);
    EXPECT_EQ(device.State().blend.dest, gfx::BlendFactor::InvSrcAlpha);
  }
}

TEST_F(GeometryTest, NodeMeshesCullByTheirFlagAndTranslucentOnesDrawBackFacesToo) {
  auto bg = Started();
  NodeMeshGeometry tree;
  tree.nodes = {{Mesh(1, gfx::kVertexPNT), true}, {Mesh(1, gfx::kVertexPNT), false}};
  tree.nodes[1].mesh.world = gw::MatrixTranslation(5, 0, 0);
  auto draws = DrawsOf([&] { bg->DrawNodeMeshes(tree); });
  ASSERT_EQ(draws.size(), 2u);
  // A node flagged true culls counter-clockwise and one flagged false culls clockwise. Opaque
  // nodes draw without blending.
  EXPECT_EQ(draws[0]->state.raster.cull, gfx::CullMode::CounterClockwise);
  EXPECT_EQ(draws[1]->state.raster.cull, gfx::CullMode::Clockwise);
  EXPECT_FLOAT_EQ(draws[1]->state.world.m[3][0], 5) << "the node matrix places the node";
  EXPECT_FALSE(draws[0]->state.blend.enable);

  tree.translucent = true;
  draws = DrawsOf([&] { bg->DrawNodeMeshes(tree); });
  // Translucent drawing doubles the draws to four and blends them, then puts culling back to None
  // and blending off.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_TRUE(draws[0]->state.blend.enable);
  EXPECT_EQ(draws[2]->state.raster.cull, gfx::CullMode::Clockwise);
  EXPECT_EQ(draws[3]->state.raster.cull, gfx::CullMode::CounterClockwise);
  EXPECT_EQ(device.State().raster.cull, gfx::CullMode::None);
  EXPECT_FALSE(device.State().blend.enable);

  tree.translucent = false;
  // Two-sided drawing also gives four draws and blends them even when the batch is not
  // translucent.
  draws = DrawsOf([&] { bg->DrawTwoSidedMeshes(tree); });
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0]->state.raster.cull, gfx::CullMode::CounterClockwise);
  EXPECT_EQ(draws[1]->state.raster.cull, gfx::CullMode::Clockwise);
  EXPECT_TRUE(draws[0]->state.blend.enable);
  // Colour from the texture; alpha = texture alpha x the batch's fade in the texture factor.
  EXPECT_EQ(draws[0]->state.stages[0].colorOp, gfx::TextureOp::SelectArg1);
  EXPECT_EQ(draws[0]->state.stages[0].alphaOp, gfx::TextureOp::Modulate);
  EXPECT_EQ(draws[0]->state.stages[0].alphaArg2, gfx::TextureArg::TextureFactor);
  EXPECT_EQ(draws[0]->state.textureFactor >> 24, 0xFFu);
  EXPECT_FALSE(device.State().blend.enable);

  // A faded batch: blended even when not translucent, its alpha in the factor; a batch
  // faded out draws nothing.
  tree.alpha = 0.5f;
  draws = DrawsOf([&] { bg->DrawNodeMeshes(tree); });
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[0]->state.blend.enable);
  // The texture factor carries the batch alpha: 0.5 × 255 ≈ 128 = 0x80. An alpha of 0 skips
  // drawing entirely.
  EXPECT_EQ(draws[0]->state.textureFactor >> 24, 0x80u);
  tree.alpha = 0;
  EXPECT_TRUE(DrawsOf([&] { bg->DrawNodeMeshes(tree); }).empty());
  EXPECT_TRUE(DrawsOf([&] { bg->DrawTwoSidedMeshes(tree); }).empty());
}

TEST_F(GeometryTest, FactorAlphaPreparesTheGeometryFirst) {
  auto bg = Started();
  class Prepared final : public PreparedGeometry {
   public:
    explicit Prepared(MeshGeometry g) : mesh_(std::move(g)) {}
    void Prepare(float arg) override { prepared = arg; }
    const MeshGeometry& Mesh() const override { return mesh_; }
    float prepared = -1;

   private:
    MeshGeometry mesh_;
  } geometry(Mesh(2));
  // Prepare receives the alpha argument before the draw; the factor itself stays all ones.
  const auto draws = DrawsOf([&] { bg->DrawFactorAlpha(geometry, 0.25f); });
  EXPECT_EQ(geometry.prepared, 0.25f);
  ASSERT_EQ(draws.size(), 1u);
  const gfx::TextureStageState& s = draws[0]->state.stages[0];
  EXPECT_EQ(s.alphaOp, gfx::TextureOp::Modulate);
  EXPECT_EQ(s.alphaArg2, gfx::TextureArg::TextureFactor);
  EXPECT_EQ(draws[0]->state.textureFactor, 0xFFFFFFFFu);
  EXPECT_FALSE(draws[0]->state.depth.test);
  // The stage's alpha argument is set back to Current after the draw.
  EXPECT_EQ(device.State().stages[0].alphaArg2, gfx::TextureArg::Current) << "stage arguments restored";
}

TEST_F(BackgroundTest, ConstantQueriesAndNoAnimatedArea) {
  // Default-constructed with no device objects; every query here answers a constant.
  DS_2D_Light bg;
  std::vector<TargetRect> areas;
  EXPECT_FALSE(bg.AddAnimatedArea(areas));
  EXPECT_TRUE(areas.empty());
  EXPECT_EQ(bg.Query3(1, 2, 3), 0);
  EXPECT_EQ(bg.Query1(7), 0);
  EXPECT_FALSE(bg.QueryOff());
  EXPECT_TRUE(bg.QueryOn());
  EXPECT_FALSE(bg.NeedsSceneTexture());
}

TEST_F(BackgroundTest, EffectsAreSharedPerLinkAndAMissingOneDrawsNothing) {
  auto bg = Started();
  DS_HLSLEffectFile link(u"common_res.dll", 63);
  std::shared_ptr<effect::Effect> first, second;
  ASSERT_TRUE(AcquireEffect(first, link));
  ASSERT_TRUE(AcquireEffect(second, link));
  // Acquiring the same link twice hands out one shared effect.
  EXPECT_EQ(first, second) << "one effect object for one link";
  const std::shared_ptr<effect::Effect> held = first;
  EXPECT_TRUE(AcquireEffect(first, link));
  EXPECT_EQ(first, held) << "re-acquiring keeps the same effect";
  second.reset();
  EXPECT_TRUE(first) << "dropping one user's reference leaves the other's";

  DS_HLSLEffectFile missing(u"common_res.dll", 9999);
  // A link with no effect makes AcquireEffect return false and clears the pointer.
  EXPECT_FALSE(AcquireEffect(first, missing));
  EXPECT_FALSE(first);
  MeshGeometry quad;
  quad.vertices = device.CreateVertexBuffer(80, gfx::BufferUsage::Static);
  quad.primitive = gfx::PrimitiveType::TriangleStrip;
  quad.primitiveCount = 2;
  device.ClearCalls();
  // Drawing with a null effect records no draw call, whether indexed or not.
  bg->DrawWithEffect(quad, first.get());
  bg->DrawIndexedWithEffect(quad, first.get());
  EXPECT_TRUE(device.Draws().empty());
}

}  // namespace
}  // namespace gw::test
