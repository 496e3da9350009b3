// The recording device: call order, the state in effect at each draw, and the contracts it
// shares with every device (buffer locking, ranges, loss and reset).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/recording_device.h"

namespace gw::gfx {
namespace {

using ::testing::ElementsAre;

// Builds a static buffer holding one quad as a two-triangle strip: bottom-left, top-left,
// bottom-right, top-right. Lock() with no arguments maps the whole buffer, and Unlock() must come
// before any draw reads from it. Vertex 3 (top-right) has u = 1, which the first test checks.
VertexBufferPtr QuadBuffer(Device& d) {
  VertexBufferPtr vb = d.CreateVertexBuffer(4 * sizeof(VertexPT), BufferUsage::Static);
  auto* v = static_cast<VertexPT*>(vb->Lock());
  const VertexPT quad[4] = {{0, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}};
  std::memcpy(v, quad, sizeof quad);
  vb->Unlock();
  return vb;
}

// Only scene, target, clear, draw and present calls are expected as named calls. The
// vertex-source, texture, blend and transform setters are not expected among them; instead their
// values must appear in the state snapshot stored with each draw.
TEST(RecordingDeviceTest, RecordsCallsInOrderWithTheStateOfEachDraw) {
  RecordingDevice d(320, 200);
  gw::Error error;
  TexturePtr target = d.CreateRenderTarget(320, 200, &error);
  TexturePtr picture = d.CreateTexture({8, 8}, {}, false, &error);
  ASSERT_TRUE(target && picture);
  VertexBufferPtr vb = QuadBuffer(d);

  ASSERT_TRUE(d.BeginScene());
  ASSERT_TRUE(d.SetRenderTarget(target));
  d.Clear(kClearTarget, 0xFF000000);
  d.SetVertexSource(vb, kVertexPT);
  d.SetTexture(0, picture);
  d.SetBlend(BlendState::Alpha());
  d.SetTransform(TransformKind::World, gw::MatrixTranslation(5, 6, 0));
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  // Binding nullptr returns to the back buffer, so the second draw can sample the texture the
  // first draw rendered into.
  d.SetRenderTarget(nullptr);
  d.SetBlend(BlendState::Additive());
  d.SetTexture(0, target);
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  d.EndScene();
  EXPECT_EQ(d.Present(), DeviceStatus::Ok);

  EXPECT_THAT(d.CallNames(), ElementsAre("BeginScene", "SetRenderTarget", "Clear", "Draw", "SetRenderTarget",
                                         "Draw", "EndScene", "Present"));
  // Draws() filters the call list down to draw records. Each record carries the target, state,
  // format and copied vertices that were in effect at that draw.
  auto draws = d.Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->target, target);
  EXPECT_EQ(draws[0]->state.blend, BlendState::Alpha());
  EXPECT_EQ(draws[0]->state.textures[0], picture);
  EXPECT_EQ(draws[0]->state.world, gw::MatrixTranslation(5, 6, 0));
  EXPECT_EQ(draws[0]->format, kVertexPT);
  // Vertex<VertexPT>(3) reads the fourth vertex back out of the recorded bytes; it is the
  // top-right corner with u = 1.
  EXPECT_EQ(draws[0]->Vertex<VertexPT>(3).u, 1.0f);
  EXPECT_EQ(draws[1]->target, nullptr);
  EXPECT_EQ(draws[1]->state.blend, BlendState::Additive());
  EXPECT_EQ(draws[1]->state.textures[0], target);
}

TEST(RecordingDeviceTest, IndexedAndUserMemoryDrawsKeepTheirData) {
  RecordingDevice d;
  VertexBufferPtr vb = QuadBuffer(d);
  IndexBufferPtr ib = d.CreateIndexBuffer(6, BufferUsage::Static);
  auto* idx = static_cast<uint16_t*>(ib->Lock());
  const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(idx, pattern, sizeof pattern);
  ib->Unlock();
  d.SetVertexSource(vb, kVertexPT);
  d.SetIndices(ib);
  // Start index 3 with one triangle-list primitive takes pattern[3..5] = {2, 1, 3}, which is what
  // the record is expected to keep.
  d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 1);
  const VertexRhwC overlay[4] = {{0, 0, 0, 1, 0x80000000}, {}, {}, {}};
  // A strip of 2 primitives needs 2 + 2 = 4 vertices, so all four overlay entries are copied,
  // including the three zero-initialised ones.
  d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, overlay, kVertexRhwC);

  auto draws = d.Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_THAT(draws[0]->indices, ElementsAre(2, 1, 3));
  EXPECT_EQ(draws[1]->kind, RecordedCall::Kind::DrawUP);
  EXPECT_EQ(draws[1]->Vertex<VertexRhwC>(0).color, 0x80000000u);
  EXPECT_EQ(draws[1]->vertexBytes.size(), 4 * sizeof(VertexRhwC));
}

TEST(RecordingDeviceTest, DrawsOutsideBuffersOrFromLockedBuffersAreDropped) {
  RecordingDevice d;
  VertexBufferPtr vb = QuadBuffer(d);
  d.SetVertexSource(vb, kVertexPT);
  // A strip of n primitives needs n + 2 vertices; starting at 1, that reaches index 4, one past
  // the buffer's last vertex 3.
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2);   // needs vertices 1…4 of 4
  d.DrawPrimitive(PrimitiveType::TriangleList, 0, 2);    // needs 6
  d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 1);  // no index buffer
  // Locking only the first 20 bytes is enough to block draws from the whole buffer.
  ASSERT_TRUE(vb->Lock(0, 20));
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);   // locked
  vb->Unlock();
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 0);   // nothing to draw
  EXPECT_TRUE(d.Draws().empty());
  // The same draw that was dropped while the buffer was locked is recorded once it is unlocked, so
  // the earlier refusals leave no lasting state.
  d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  EXPECT_EQ(d.Draws().size(), 1u);
}

TEST(RecordingDeviceTest, BufferLockRanges) {
  RecordingDevice d;
  VertexBufferPtr vb = d.CreateVertexBuffer(100, BufferUsage::Dynamic);
  // Lock(offset, size) must fit inside the 100 bytes. Offset 101 is past the end, and 50 + 51 =
  // 101 runs one byte over.
  EXPECT_FALSE(vb->Lock(101));
  EXPECT_FALSE(vb->Lock(50, 51));
  EXPECT_FALSE(vb->Lock(100));  // nothing left to lock
  // Maps bytes [40, 50). Byte 45 lies inside that range; byte 39 lies outside it and is expected
  // to keep the zero a new buffer starts with.
  void* p = vb->Lock(40, 10);
  ASSERT_TRUE(p);
  EXPECT_FALSE(vb->Lock());  // already locked
  std::memset(p, 0xAB, 10);
  vb->Unlock();
  EXPECT_EQ(vb->Bytes()[45], 0xAB);
  EXPECT_EQ(vb->Bytes()[39], 0);
  // The index buffer's size is given as a count of indices, not bytes.
  EXPECT_EQ(d.CreateIndexBuffer(6, BufferUsage::Static)->IndexCount(), 6u);
  // Absurd sizes are refused rather than allocated.
  EXPECT_FALSE(d.CreateVertexBuffer(size_t{1} << 40, BufferUsage::Static));
  EXPECT_FALSE(d.CreateIndexBuffer(size_t{1} << 40, BufferUsage::Static));
}

TEST(RecordingDeviceTest, LossAndResetFollowTheCooperativeLevelSequence) {
  RecordingDevice d;
  gw::Error error;
  TexturePtr target = d.CreateRenderTarget(64, 64, &error);
  TexturePtr managed = d.CreateTexture({4, 4}, {}, false, &error);
  d.SetBlend(BlendState::OneOne());
  // The loss is reported in two steps: the first Status() call gives Lost and the next gives
  // NeedsReset.
  d.SimulateDeviceLoss();
  EXPECT_EQ(d.Status(), DeviceStatus::Lost);
  EXPECT_EQ(d.Status(), DeviceStatus::NeedsReset);
  EXPECT_FALSE(d.BeginScene());
  EXPECT_EQ(d.Present(), DeviceStatus::Lost);
  EXPECT_FALSE(d.CreateRenderTarget(64, 64, &error));
  // Emptying the log first means the check below sees only whether the Clear made while lost was
  // recorded.
  d.ClearCalls();
  d.Clear(kClearTarget, 0);
  EXPECT_TRUE(d.Calls().empty());

  // A reset takes the new back-buffer size. Render targets from before the loss stay lost and
  // cannot be bound. Textures made with CreateTexture survive the reset. The device state returns
  // to its defaults, so the OneOne blend set earlier is gone.
  EXPECT_EQ(d.Reset(800, 600), DeviceStatus::Ok);
  EXPECT_EQ(d.Status(), DeviceStatus::Ok);
  EXPECT_TRUE(target->IsLost());
  EXPECT_FALSE(managed->IsLost());
  EXPECT_FALSE(d.SetRenderTarget(target));
  EXPECT_EQ(d.BackBufferWidth(), 800u);
  EXPECT_EQ(d.State().blend, BlendState{});
  EXPECT_TRUE(d.CreateRenderTarget(64, 64, &error));
}

TEST(RecordingDeviceTest, StateDefaultsSaveAndRestore) {
  RecordingDevice d;
  const DeviceState& s = d.State();
  EXPECT_EQ(s.stages[0].colorOp, TextureOp::Modulate);
  EXPECT_EQ(s.stages[0].alphaOp, TextureOp::SelectArg1);
  EXPECT_EQ(s.stages[1].colorOp, TextureOp::Disable);
  EXPECT_EQ(s.stages[1].texCoordIndex, 1);
  EXPECT_EQ(s.raster.cull, CullMode::CounterClockwise);
  EXPECT_TRUE(s.depth.test);
  EXPECT_FALSE(s.blend.enable);

  // A copy by value, so the changes made below cannot alter it.
  const DeviceState saved = d.State();
  d.SetRaster({CullMode::None});
  d.SetSampler(0, SamplerState::LinearMirror());
  // kMaxTextures is one past the last sampler index, and stage −1 is below the first; neither call
  // may change any state.
  d.SetSampler(kMaxTextures, SamplerState::LinearClamp());  // out of range: ignored
  d.SetTextureStage(-1, TextureStageState::Default(0));
  EXPECT_EQ(d.State().samplers[0], SamplerState::LinearMirror());
  // SetState replaces the entire state, so the mirror sampler on stage 0 goes back to a default
  // SamplerState as well.
  d.SetState(saved);
  EXPECT_EQ(d.State().raster.cull, CullMode::CounterClockwise);
  EXPECT_EQ(d.State().samplers[0], SamplerState{});
}

TEST(RecordingDeviceTest, TexturesKeepTheirPixelsForReadingAndCopying) {
  RecordingDevice d;
  const uint32_t texels[2] = {0xFF112233, 0xFF445566};
  TextureLevelData level{texels, 0};
  gw::Error error;
  TexturePtr a = d.CreateTexture({2, 1}, {&level, 1}, false, &error);
  TexturePtr b = d.CreateTexture({2, 1}, {}, false, &error);
  ASSERT_TRUE(a && b);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(d.ReadTexture(a, 0, &bytes));
  ASSERT_EQ(bytes.size(), 8u);
  // Byte 0 is 0x33, the low byte of 0xFF112233, so ReadTexture returns texels in their in-memory
  // byte order, 4 bytes each.
  EXPECT_EQ(bytes[0], 0x33);
  ASSERT_TRUE(d.CopyTexture(a, b));
  ASSERT_TRUE(d.ReadTexture(b, 0, &bytes));
  EXPECT_EQ(bytes[4], 0x66);
  // Copying a texture onto itself is refused. Neither that attempt nor the ReadTexture calls show
  // up in the log, which holds only the one successful copy.
  EXPECT_FALSE(d.CopyTexture(a, a));
  EXPECT_THAT(d.CallNames(), ElementsAre("CopyTexture"));
  EXPECT_EQ(d.Calls()[0].source, a);
  EXPECT_EQ(d.Calls()[0].target, b);
}

TEST(RecordingDeviceTest, ProgramKeepsUniformValues) {
  RecordingDevice d;
  gw::Error error;
  // A program whose two sources are both empty is refused.
  EXPECT_FALSE(d.CreateProgram({"empty", "", ""}, &error));
  ProgramPtr p = d.CreateProgram({"p", "", "void main() {}"}, &error);
  ASSERT_TRUE(p);
  const float a[2] = {1, 2}, b[2] = {3, 4};
  p->SetFloats("Shift", a);
  p->SetInt("Mask", 2);
  // Setting an existing name replaces its value in place. Shift therefore stays first, now holding
  // {3, 4}, and Mask stays second.
  p->SetFloats("Shift", b);
  ASSERT_EQ(p->Values().size(), 2u);
  EXPECT_THAT(p->Values()[0].floats, ElementsAre(3, 4));
  EXPECT_THAT(p->Values()[1].ints, ElementsAre(2));
  d.SetProgram(p);
  EXPECT_EQ(d.State().program, p);
}

}  // namespace
}  // namespace gw::gfx
