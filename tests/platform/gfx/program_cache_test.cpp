// The GL backend builds one fixed-function program per texture-stage combination and reuses
// it; state that only feeds uniforms (matrices, bump matrix, texture factor) builds nothing.
#include <gtest/gtest.h>

#include "platform/gfx/gl/gl_device.h"
#include "render_fixture.h"

namespace gw::gfx::test {
namespace {

TEST_F(RenderTest, FixedFunctionProgramsAreCachedPerStageCombination) {
  auto* gl = dynamic_cast<gl::GlDevice*>(&dev());
  ASSERT_TRUE(gl);
  dev().SetDepth({false, false});
  DrawQuad(0, 0, 8, 8);
  const size_t first = gl->FixedProgramCount();
  EXPECT_EQ(first, 1u);
  dev().SetTransform(TransformKind::World, gw::MatrixTranslation(3, 0, 0));
  dev().SetTextureFactor(0x80808080);
  dev().SetBlend(BlendState::Additive());
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(gl->FixedProgramCount(), first);

  TextureStageState s = TextureStageState::Default(0);
  s.colorOp = TextureOp::SelectArg1;
  dev().SetTextureStage(0, s);
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(gl->FixedProgramCount(), first + 1);
  dev().SetTextureStage(0, TextureStageState::Default(0));
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(gl->FixedProgramCount(), first + 1);
  // A disabled stage's settings do not matter.
  TextureStageState off = TextureStageState::Default(1);
  off.colorArg1 = TextureArg::Diffuse;
  dev().SetTextureStage(1, off);
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(gl->FixedProgramCount(), first + 1);
}

}  // namespace
}  // namespace gw::gfx::test
