// Headless tests of the GL device's life cycle and resources: device loss and reset, PNG
// capture, custom programs with saved and restored state, buffers and mip levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/gfx/png_capture.h"
#include "platform/gfx/texture_from_image.h"
#include "render_fixture.h"

namespace gw::gfx::test {
namespace {

// Packed as alpha, red, green, blue from the top byte down: kRed reads back as (255, 0, 0, 255)
// and 0xFF000000 is opaque black.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;

std::string TempPath(const std::string& name) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's files.
  return (std::filesystem::temp_directory_path() / ("gw_gfx_" + std::to_string(::getpid()) + "_" + name)).string();
}

TEST_F(RenderTest, SimulatedLossNeedsResetReleasesTargetsAndKeepsManagedResources) {
  gw::Error error;
  TexturePtr picture = MakeTexture(1, 1, {kGreen});
  TexturePtr target = dev().CreateRenderTarget(16, 16, &error);
  ASSERT_TRUE(target);
  // Four pre-transformed vertices forming a 64 × 64 screen quad in strip order: bottom-left,
  // top-left, bottom-right, top-right, each with its texture coordinates.
  VertexBufferPtr vb = dev().CreateVertexBuffer(4 * sizeof(VertexRhwCT), BufferUsage::Static);
  auto* v = static_cast<VertexRhwCT*>(vb->Lock());
  ASSERT_TRUE(v);
  const VertexRhwCT quad[4] = {{0, 64, 0, 1, kWhite, 0, 1}, {0, 0, 0, 1, kWhite, 0, 0},
                               {64, 64, 0, 1, kWhite, 1, 1}, {64, 0, 0, 1, kWhite, 1, 0}};
  std::memcpy(v, quad, sizeof quad);
  vb->Unlock();
  dev().SetBlend(BlendState::Alpha());

  // As the next four expectations trace, Status reports Lost on the next two calls and then
  // NeedsReset until a Reset succeeds.
  dev().SimulateDeviceLoss(2);
  EXPECT_EQ(dev().Status(), DeviceStatus::Lost);
  EXPECT_EQ(dev().Status(), DeviceStatus::Lost);
  EXPECT_EQ(dev().Status(), DeviceStatus::NeedsReset);
  EXPECT_EQ(dev().Status(), DeviceStatus::NeedsReset);
  // While the device is lost, BeginScene refuses, Present reports Lost and new render targets
  // cannot be created.
  EXPECT_FALSE(dev().BeginScene());
  EXPECT_EQ(dev().Present(), DeviceStatus::Lost);
  EXPECT_FALSE(dev().CreateRenderTarget(16, 16, &error));
  // Drawing while lost changes nothing.
  dev().Clear(kClearTarget, kRed);
  // The red clear never reached the back buffer, which still reads black.
  EXPECT_TRUE(PixelNear(Read("lost"), 5, 5, 0, 0, 0, 255));

  // A back buffer the device cannot hold: the reset fails and may be tried again.
  EXPECT_EQ(dev().Reset(dev().MaxTextureSize() + 1, 8), DeviceStatus::NeedsReset);
  EXPECT_EQ(dev().Status(), DeviceStatus::NeedsReset);
  // The retry succeeds and the back buffer takes the new 32 × 48 size.
  EXPECT_EQ(dev().Reset(32, 48), DeviceStatus::Ok);
  EXPECT_EQ(dev().Status(), DeviceStatus::Ok);
  EXPECT_EQ(dev().BackBufferWidth(), 32u);
  EXPECT_EQ(dev().BackBufferHeight(), 48u);
  // Render targets made before the loss stay lost and cannot be bound; callers must create new
  // ones, as `again` is.
  EXPECT_TRUE(target->IsLost());
  EXPECT_FALSE(dev().SetRenderTarget(target));
  EXPECT_EQ(dev().State().blend, BlendState{});  // state back to its defaults
  TexturePtr again = dev().CreateRenderTarget(16, 16, &error);
  EXPECT_TRUE(again && !again->IsLost()) << error.message;

  // The managed texture and the buffer survived: draw them.
  ASSERT_TRUE(dev().BeginScene());
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  // picture was created before the loss and is drawn unchanged, which shows managed textures are
  // kept across a reset.
  dev().SetTexture(0, picture);
  dev().SetVertexSource(vb, kVertexRhwCT);
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  dev().EndScene();
  EXPECT_EQ(dev().Present(), DeviceStatus::Ok);
  // A width of 32 shows that read-back uses the resized back buffer; the 64 × 64 quad covers all
  // of it.
  Pixels p = Read("after_reset");
  EXPECT_EQ(p.width, 32u);
  EXPECT_TRUE(PixelNear(p, 10, 10, 0, 255, 0, 255));
  // A lost target bound as a texture samples as black rather than stale memory.
  dev().SetTexture(0, target);
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  EXPECT_TRUE(PixelNear(Read("lost_target_sampled"), 10, 10, 0, 0, 0, 255));
}

TEST_F(RenderTest, PngCaptureRoundTrip) {
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  // The arguments are the left, top, right and bottom edges, so (4, 4) falls inside the red block
  // and (40, 60) inside the green one.
  DrawColorQuad(0, 0, 32, 16, kRed);
  DrawColorQuad(32, 48, 64, 64, 0x8000FF00);  // alpha is kept too
  Pixels direct;
  // The direct read-back is the reference: equal rgba vectors show that the PNG file keeps every
  // channel, alpha included, without loss.
  ASSERT_TRUE(dev().ReadPixels(nullptr, &direct));
  const std::string path = TempPath("capture.png");
  gw::Error error;
  ASSERT_TRUE(CapturePng(dev(), nullptr, path, &error)) << error.message;
  Pixels back;
  ASSERT_TRUE(ReadPng(path, &back, &error)) << error.message;
  EXPECT_EQ(back.width, kWidth);
  EXPECT_EQ(back.height, kHeight);
  EXPECT_EQ(back.rgba, direct.rgba);
  EXPECT_TRUE(PixelNear(back, 4, 4, 255, 0, 0, 255, 0));
  // An alpha of 0x80 reads back as 128.
  EXPECT_TRUE(PixelNear(back, 40, 60, 0, 255, 0, 128, 1));
  std::remove(path.c_str());

  // Not a PNG: a clear error, no pixels.
  { std::ofstream(path) << "not a picture"; }
  EXPECT_FALSE(ReadPng(path, &back, &error));
  EXPECT_EQ(error.code, kE_MediaNotFound);
  std::remove(path.c_str());
  // Writing into a directory that does not exist fails and reports an error.
  EXPECT_FALSE(CapturePng(dev(), nullptr, "/nonexistent-dir/x.png", &error));
}

TEST_F(RenderTest, CustomProgramUsesDeviceTransformsAndStateIsRestored) {
  gw::Error error;
  // The undeclared identifier makes compilation fail, and the error message carries the program's
  // name so the failing source can be identified.
  ProgramSource bad{"broken", "", "void main() { gw_FragColor = undefined_thing; }"};
  EXPECT_FALSE(dev().CreateProgram(bad, &error));
  EXPECT_NE(error.message.find("broken"), std::string::npos) << error.message;

  // Fragment stage only: the fixed-function transform places the quad.
  ProgramSource tint{"tint", "",
                     "uniform sampler2D Picture;\nuniform vec4 Tint;\n"
                     "void main() { gw_FragColor = texture(Picture, gw_vTexCoord0) * Tint; }"};
  ProgramPtr program = dev().CreateProgram(tint, &error);
  ASSERT_TRUE(program) << error.message;
  const float half[4] = {0.5f, 1, 1, 1};
  EXPECT_TRUE(program->SetFloats("Tint", half));
  // Points the sampler at texture unit 3, the unit that SetTexture fills below.
  EXPECT_TRUE(program->SetInt("Picture", 3));
  // Setting a uniform the program does not declare returns false and changes nothing.
  EXPECT_FALSE(program->SetFloat("NotDeclared", 1));  // ignored

  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  PixelProjection();
  const DeviceState saved = dev().State();
  dev().SetProgram(program);
  dev().SetTexture(3, MakeTexture(1, 1, {kWhite}));
  // The world matrix still applies under a custom fragment stage, moving the 0 … 16 quad to 32 …
  // 48.
  dev().SetTransform(TransformKind::World, gw::MatrixTranslation(32, 0, 0));
  DrawQuad(0, 0, 16, 16);  // lands at x 32 … 48
  dev().SetState(saved);
  EXPECT_FALSE(dev().State().program);
  DrawColorQuad(0, 48, 16, 64, kGreen);  // fixed-function again
  Pixels p = Read("custom_program");
  // White texel × Tint (0.5, 1, 1, 1) gives red 128 with green, blue and alpha at 255.
  EXPECT_TRUE(PixelNear(p, 40, 8, 128, 255, 255, 255, 2));
  // The quad's untranslated place stays black, so the translation really was applied.
  EXPECT_TRUE(PixelNear(p, 8, 8, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 8, 56, 0, 255, 0, 255));

  // A vertex stage of its own, still fed by the device's vertex formats and matrices.
  ProgramSource own{"own-vertex",
                    "void main() { gl_Position = gw_FixedPosition() + vec4(0.0); gw_vColor = vec4(1, 0, 1, 1); }",
                    "void main() { gw_FragColor = gw_vColor; }"};
  ProgramPtr ownProgram = dev().CreateProgram(own, &error);
  ASSERT_TRUE(ownProgram) << error.message;
  dev().SetProgram(ownProgram);
  DrawQuad(16, 16, 32, 32);
  dev().SetProgram(nullptr);
  EXPECT_TRUE(PixelNear(Read("custom_vertex"), 20, 20, 255, 0, 255, 255));
}

TEST_F(RenderTest, IndexedDrawsFromDynamicBuffersAndRejectsOutOfRangeIndices) {
  // Two quads in one buffer, rewritten between frames as a particle layer is.
  VertexBufferPtr vb = dev().CreateVertexBuffer(8 * sizeof(VertexPCT), BufferUsage::Dynamic);
  IndexBufferPtr ib = dev().CreateIndexBuffer(12, BufferUsage::Static);
  auto* idx = static_cast<uint16_t*>(ib->Lock());
  ASSERT_TRUE(idx);
  for (uint16_t q = 0; q < 2; ++q) {
    const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    // Quad q uses vertices 4q … 4q+3 as triangles (0,1,2) and (2,1,3); for q = 1 this writes 4, 5,
    // 6, 6, 5, 7.
    for (int i = 0; i < 6; ++i) idx[q * 6 + i] = static_cast<uint16_t>(4 * q + pattern[i]);
  }
  ib->Unlock();
  auto fill = [&](float x, uint32_t color) {
    auto* v = static_cast<VertexPCT*>(vb->Lock());
    ASSERT_TRUE(v);
    for (int q = 0; q < 2; ++q) {
      // Quad q spans x0 = x + 32q to x0 + 16 and rows 0 … 16, so fill(8) puts the quads at 8 … 24
      // and 40 … 56.
      const float x0 = x + q * 32.0f, x1 = x0 + 16;
      v[4 * q + 0] = {x0, 16, 0, color, 0, 1};
      v[4 * q + 1] = {x0, 0, 0, color, 0, 0};
      v[4 * q + 2] = {x1, 16, 0, color, 1, 1};
      v[4 * q + 3] = {x1, 0, 0, color, 1, 0};
    }
    vb->Unlock();
  };
  PixelProjection();
  dev().SetDepth({false, false});
  dev().SetVertexSource(vb, kVertexPCT);
  dev().SetIndices(ib);
  fill(0, kRed);
  dev().Clear(kClearTarget, 0xFF000000);
  // The arguments are base vertex, start index and triangle count: four triangles from index 0
  // draw both red quads.
  dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4);
  fill(8, kGreen);  // next frame: moved and recoloured
  dev().Clear(kClearTarget, 0xFF000000);
  // The Clear wipes the red frame. Start index 6 with two triangles draws only the green quad at
  // 40 … 56, so (44, 8) is green and (12, 8), inside the first quad, stays black.
  dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 6, 2);  // second quad only
  Pixels p = Read("indexed");
  EXPECT_TRUE(PixelNear(p, 44, 8, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 12, 8, 0, 0, 0, 255));

  // Indices past the vertex buffer, or ranges past the index buffer, draw nothing.
  idx = static_cast<uint16_t*>(ib->Lock(0, 2));
  idx[0] = 500;
  ib->Unlock();
  dev().Clear(kClearTarget, 0xFF000000);
  dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 2);
  // Starting at index 6, three triangles would need indices 6 … 14, past the twelve in the buffer.
  dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 6, 3);
  // A base vertex of 8 turns indices 4 … 7 into vertices 12 … 15, past the end of the buffer.
  dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 8, 6, 2);
  // Two list triangles from vertex 4 need vertices 4 … 9, but only 0 … 7 exist.
  dev().DrawPrimitive(PrimitiveType::TriangleList, 4, 2);
  Pixels none = Read("indexed_rejected");
  for (uint32_t x : {4u, 12u, 44u}) EXPECT_TRUE(PixelNear(none, x, 8, 0, 0, 0, 255));
  // A lock range larger than the buffer returns null instead of a pointer.
  EXPECT_FALSE(vb->Lock(0, 10000));
}

TEST_F(RenderTest, MipLevelsGivenOrGenerated) {
  // Level 0 red, level 1 green: a 2 × 2 quad sampling the 4 × 4 texture with mip filtering
  // shows level 1 (or the generated average of red and blue).
  std::vector<uint32_t> level0(16, kRed), level1(4, kGreen);
  // Even indices are blue, so each row alternates blue and red, and a box-filtered level 1
  // averages to about (128, 0, 128).
  for (size_t i = 0; i < 16; i += 2) level0[i] = 0xFF0000FF;  // red/blue columns
  TextureDesc desc;
  desc.width = desc.height = 4;
  // Zero levels requests the full chain: 4 × 4, 2 × 2 and 1 × 1, three levels, as checked below.
  desc.levels = 0;
  const TextureLevelData given[2] = {{level0.data(), 0}, {level1.data(), 0}};
  gw::Error error;
  TexturePtr withLevels = dev().CreateTexture(desc, given, false, &error);
  ASSERT_TRUE(withLevels) << error.message;
  EXPECT_EQ(withLevels->Levels(), 3u);
  // Only level 0 is passed, and true asks the device to generate the remaining levels.
  TexturePtr generated = dev().CreateTexture(desc, {given, 1}, true, &error);
  ASSERT_TRUE(generated) << error.message;

  SamplerState s;
  // Point mip filtering samples a single level. A 2 × 2 quad showing a 4 × 4 texture is minified
  // by two and so reads level 1.
  s.mipFilter = Filter::Point;
  dev().SetSampler(0, s);
  dev().SetDepth({false, false});
  PixelProjection();
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetTexture(0, withLevels);
  DrawQuad(0, 0, 2, 2);
  dev().SetTexture(0, generated);
  DrawQuad(4, 0, 6, 2);
  Pixels p = Read("mips");
  EXPECT_TRUE(PixelNear(p, 0, 0, 0, 255, 0, 255));
  // Generated level 1 is the average of the red and blue columns.
  EXPECT_TRUE(PixelNear(p, 4, 0, 128, 0, 128, 255, 2));

  // Bad sizes fail with a message.
  desc.width = 0;
  EXPECT_FALSE(dev().CreateTexture(desc, {}, false, &error));
  EXPECT_FALSE(error.message.empty());
  desc.width = dev().MaxTextureSize() + 1;
  EXPECT_FALSE(dev().CreateTexture(desc, {}, false, &error));
  // Render targets only come in colour formats.
  EXPECT_FALSE(dev().CreateRenderTarget(4, 4, &error, TextureFormat::V8U8));
}

TEST_F(RenderTest, DepthTestKeepsTheNearerSurface) {
  PixelProjection();
  // Depth is cleared to 1.0, the far end, so the first surface drawn always passes.
  dev().Clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f);
  // LessEqual with depth writes on: a later fragment survives only at the same or a nearer depth.
  dev().SetDepth({true, true, CompareFunc::LessEqual});
  auto quad = [&](float z, uint32_t color) {
    const VertexPCT v[4] = {{0, 32, z, color, 0, 1}, {0, 0, z, color, 0, 0}, {32, 32, z, color, 1, 1}, {32, 0, z, color, 1, 0}};
    dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, kVertexPCT);
  };
  quad(-100, kRed);   // nearer (projection near −5000)
  quad(100, kGreen);  // farther: hidden
  EXPECT_TRUE(PixelNear(Read("depth"), 10, 10, 255, 0, 0, 255));
  // With the depth test off, the farther green quad overwrites the red one.
  dev().SetDepth({false, false});
  quad(100, kGreen);
  EXPECT_TRUE(PixelNear(Read("depth_off"), 10, 10, 0, 255, 0, 255));
}

TEST_F(RenderTest, TexturesReadBackAndCopyKeepingTheTopRowOnTop) {
  // 2 × 2: red, green on top; blue, white below.
  TexturePtr source = MakeTexture(2, 2, {kRed, kGreen, 0xFF0000FF, kWhite});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(dev().ReadTexture(source, 0, &bytes));
  // Two by two texels at four bytes each.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[2], 255);  // texel 0 is red (memory order B, G, R, A)
  // Texel 1 starts at byte 4; offset 1 in B, G, R, A order is green.
  EXPECT_EQ(bytes[4 + 1], 255);
  const uint8_t grey[3] = {7, 8, 9};
  TextureDesc l8{3, 1, TextureFormat::L8};
  TextureLevelData level{grey, 0};
  TexturePtr luminance = dev().CreateTexture(l8, {&level, 1}, false, nullptr);
  ASSERT_TRUE(dev().ReadTexture(luminance, 0, &bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>({7, 8, 9}));
  // The L8 texture has a single level, so reading level 1 fails.
  EXPECT_FALSE(dev().ReadTexture(luminance, 1, &bytes));

  gw::Error error;
  TexturePtr target = dev().CreateRenderTarget(8, 8, &error);
  TextureDesc chain{8, 8};
  chain.levels = 0;
  TexturePtr managed = dev().CreateTexture(chain, {}, false, &error);
  ASSERT_TRUE(target && managed);
  // The copy stretches the 2 × 2 source over 8 × 8 with filtering, keeping the source's top row at
  // the destination's top.
  ASSERT_TRUE(dev().CopyTexture(source, target));
  ASSERT_TRUE(dev().CopyTexture(source, managed));
  Pixels p = Read("copy_target", target);
  EXPECT_TRUE(PixelNear(p, 0, 0, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 7, 0, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 0, 7, 0, 0, 255, 255));
  // Halfway between the red and green texels the filtered result is only roughly even, hence the
  // wide margin of 40.
  EXPECT_TRUE(PixelNear(p, 4, 0, 128, 128, 0, 255, 40));  // filtered between red and green
  ASSERT_TRUE(dev().ReadTexture(managed, 0, &bytes));
  EXPECT_EQ(bytes[2], 255);                   // top-left red
  // Row 7, column 0 starts at byte (7 × 8 + 0) × 4; byte 0 is blue in B, G, R, A order.
  EXPECT_EQ(bytes[(7 * 8) * 4 + 0], 255);     // bottom-left blue
  ASSERT_TRUE(dev().ReadTexture(managed, 3, &bytes));  // 1 × 1: the average
  // The blue bytes of red, green, blue and white are 0, 0, 255 and 255, which average to 127.5.
  EXPECT_NEAR(bytes[0], 128, 40);

  // Copying a texture onto itself is refused.
  EXPECT_FALSE(dev().CopyTexture(source, source));
  EXPECT_FALSE(dev().CopyTexture(source, luminance));  // not a 32-bit colour format
  // The device draws as before after a copy.
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetDepth({false, false});
  DrawColorQuad(0, 0, 8, 8, kGreen);
  EXPECT_TRUE(PixelNear(Read("after_copy"), 4, 4, 0, 255, 0, 255));
}

// The device skips rebinding what it bound last; interleaving buffers, user-memory draws,
// read-backs, copies and target switches must still draw each quad where it belongs.
TEST_F(RenderTest, DrawsStayCorrectAcrossInterleavedOperations) {
  auto quadBuffer = [&](float x, uint32_t color) {
    VertexBufferPtr vb = dev().CreateVertexBuffer(8 * sizeof(VertexRhwC), BufferUsage::Static);
    auto* v = static_cast<VertexRhwC*>(vb->Lock());
    for (int q = 0; q < 2; ++q) {  // two quads: at x and x + 32, rows 0…8 and 16…24
      const float y = q * 16.0f, x0 = x + q * 32.0f;
      v[4 * q + 0] = {x0, y + 8, 0, 1, color};
      v[4 * q + 1] = {x0, y, 0, 1, color};
      v[4 * q + 2] = {x0 + 8, y + 8, 0, 1, color};
      v[4 * q + 3] = {x0 + 8, y, 0, 1, color};
    }
    vb->Unlock();
    return vb;
  };
  // green's quads sit at x 8 and 40, beside red's at 0 and 32.
  VertexBufferPtr red = quadBuffer(0, kRed), green = quadBuffer(8, kGreen);
  // A null error pointer is accepted here.
  TexturePtr target = dev().CreateRenderTarget(8, 8, nullptr);
  TexturePtr source = MakeTexture(1, 1, {kWhite});
  TextureStageState diffuse = TextureStageState::Default(0);
  // Stage 0 passes the vertex colour through, so these untextured vertices draw their own colour
  // whatever texture is bound.
  diffuse.colorOp = diffuse.alphaOp = TextureOp::SelectArg1;
  diffuse.colorArg1 = diffuse.alphaArg1 = TextureArg::Diffuse;
  dev().SetTextureStage(0, diffuse);
  dev().SetDepth({false, false});
  dev().Clear(kClearTarget, 0xFF000000);

  dev().SetVertexSource(red, kVertexRhwC);
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);                        // red at (0, 0)
  DrawColorQuad(56, 0, 64, 8, 0xFF0000FF);                                       // blue, user memory
  // The third argument is a byte offset: four vertices in, where the second quad starts.
  dev().SetVertexSource(red, kVertexRhwC, 4 * sizeof(VertexRhwC));
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);                        // red at (32, 16)
  Pixels ignored;
  // The read-back and copy that follow must not leave stale bindings behind; the green draw after
  // them checks this.
  dev().ReadPixels(nullptr, &ignored);
  ASSERT_TRUE(dev().CopyTexture(source, target));
  dev().SetVertexSource(green, kVertexRhwC);
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);                        // green at (8, 0)
  ASSERT_TRUE(dev().SetRenderTarget(target));
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetVertexSource(red, kVertexRhwC);
  // The target is 8 × 8, so red's first quad at (0, 0)–(8, 8) fills it exactly.
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);                        // fills the target red
  ASSERT_TRUE(dev().SetRenderTarget(nullptr));
  dev().SetVertexSource(green, kVertexRhwC);
  // The offset is back to 0 after the previous SetVertexSource, so start vertex 4 reaches green's
  // second quad at (40, 16).
  dev().DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2);                        // green at (40, 16)

  Pixels p = Read("interleaved");
  EXPECT_TRUE(PixelNear(p, 4, 4, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 60, 4, 0, 0, 255, 255));
  EXPECT_TRUE(PixelNear(p, 36, 20, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 12, 4, 0, 255, 0, 255));
  EXPECT_TRUE(PixelNear(p, 44, 20, 0, 255, 0, 255));
  // x 20 lies beyond green's first quad (8 … 16) and beyond every other quad in that row, so it
  // must stay black.
  EXPECT_TRUE(PixelNear(p, 20, 4, 0, 0, 0, 255));
  EXPECT_TRUE(PixelNear(Read("interleaved_target", target), 4, 4, 255, 0, 0, 255));
}

TEST_F(RenderTest, TextureFromDecodedImage) {
  gw::image::Image picture;
  picture.format = gw::image::PixelFormat::kRGBA8;
  // One 2 × 1 level of RGBA bytes: a red texel, then a blue one.
  picture.levels.push_back({2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});  // red, blue
  gw::Error error;
  // The third argument is the level count: 1 keeps only the base level, while 0 asks for the full
  // chain (2 × 1 and 1 × 1, two levels).
  TexturePtr t = CreateTextureFromImage(dev(), picture, 1, &error);
  ASSERT_TRUE(t) << error.message;
  EXPECT_EQ(t->Format(), TextureFormat::R8G8B8A8);
  EXPECT_EQ(t->Levels(), 1u);
  TexturePtr chain = CreateTextureFromImage(dev(), picture, 0, &error);
  ASSERT_TRUE(chain) << error.message;
  EXPECT_EQ(chain->Levels(), 2u);

  PixelProjection();
  dev().SetDepth({false, false});
  dev().Clear(kClearTarget, 0xFF000000);
  dev().SetTexture(0, t);
  DrawQuad(0, 0, 64, 64);
  Pixels p = Read("from_image");
  // Stretched over 64 pixels, the two texels fill the left half red and the right half blue.
  EXPECT_TRUE(PixelNear(p, 8, 32, 255, 0, 0, 255));
  EXPECT_TRUE(PixelNear(p, 56, 32, 0, 0, 255, 255));

  // Levels that do not match the picture's size are refused, as is an empty picture.
  picture.levels.push_back({2, 1, {0, 0}});
  EXPECT_FALSE(CreateTextureFromImage(dev(), picture, 0, &error));
  EXPECT_FALSE(error.message.empty());
  // Four bytes are too few for a 2 × 1 RGBA level, which needs eight.
  picture.levels[0].pixels.resize(4);
  EXPECT_FALSE(CreateTextureFromImage(dev(), picture, 1, &error));
  // An image with no levels at all is refused.
  EXPECT_FALSE(CreateTextureFromImage(dev(), gw::image::Image{}, 1, &error));
}

}  // namespace
}  // namespace gw::gfx::test
