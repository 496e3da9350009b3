#pragma once
// Render state as small value structs with the defaults a freshly created (or reset) device
// has. The drawing code fills these and hands them to the device; backends map the enums to
// their own API at the boundary, so no graphics-API type appears above platform/gfx/gl/.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/math/math3d.h"

namespace gw::gfx {

class Texture;
class VertexBuffer;
class IndexBuffer;
class Program;
using TexturePtr = std::shared_ptr<Texture>;
using VertexBufferPtr = std::shared_ptr<VertexBuffer>;
using IndexBufferPtr = std::shared_ptr<IndexBuffer>;
using ProgramPtr = std::shared_ptr<Program>;

// Texture stages of the fixed-function pipeline, and texture units a custom program can use.
constexpr int kMaxTextureStages = 4;
constexpr int kMaxTextures = 8;

enum class BlendFactor : uint8_t {
  Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
  DestColor, InvDestColor,
};
enum class BlendOp : uint8_t { Add, Subtract, RevSubtract, Min, Max };

// result = src × srcFactor (op) dest × destFactor, when enabled.
struct BlendState {
  bool enable = false;
  BlendFactor src = BlendFactor::One;
  BlendFactor dest = BlendFactor::Zero;
  BlendOp op = BlendOp::Add;

  // The blend modes the drawing code uses.
  static BlendState Opaque() { return {}; }
  static BlendState Alpha() { return {true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}; }
  static BlendState Additive() { return {true, BlendFactor::SrcAlpha, BlendFactor::One}; }
  static BlendState OneOne() { return {true, BlendFactor::One, BlendFactor::One}; }
  friend bool operator==(const BlendState&, const BlendState&) = default;
};

enum class CompareFunc : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// Depth values run from 0 (near) to 1 (far), as the projections of the math library give.
struct DepthState {
  bool test = true;
  bool write = true;
  CompareFunc func = CompareFunc::LessEqual;
  friend bool operator==(const DepthState&, const DepthState&) = default;
};

// Winding as seen on the target, y growing downwards: with the default CounterClockwise,
// triangles whose corners run counter-clockwise on screen are not drawn.
enum class CullMode : uint8_t { None, Clockwise, CounterClockwise };

struct RasterState {
  CullMode cull = CullMode::CounterClockwise;
  // Alpha test: fragments whose alpha fails `alphaFunc` against alphaRef / 255 are dropped.
  bool alphaTest = false;
  CompareFunc alphaFunc = CompareFunc::Always;
  uint8_t alphaRef = 0;
  friend bool operator==(const RasterState&, const RasterState&) = default;
};

enum class Filter : uint8_t { None, Point, Linear };
enum class Address : uint8_t { Wrap, Mirror, Clamp };

struct SamplerState {
  Filter minFilter = Filter::Point;
  Filter magFilter = Filter::Point;
  Filter mipFilter = Filter::None;  // None: only the top level is sampled
  Address addressU = Address::Wrap;
  Address addressV = Address::Wrap;

  static SamplerState LinearClamp() {
    return {Filter::Linear, Filter::Linear, Filter::None, Address::Clamp, Address::Clamp};
  }
  static SamplerState LinearMirror() {
    return {Filter::Linear, Filter::Linear, Filter::None, Address::Mirror, Address::Mirror};
  }
  friend bool operator==(const SamplerState&, const SamplerState&) = default;
};

// Operations of a fixed-function texture stage. `current` is the previous stage's result
// (the diffuse colour at stage 0).
enum class TextureOp : uint8_t {
  Disable,            // this stage and all after it are off
  SelectArg1,         // arg1
  SelectArg2,         // arg2
  Modulate,           // arg1 × arg2
  Modulate2x,         // 2 × arg1 × arg2
  Modulate4x,         // 4 × arg1 × arg2
  Add,                // arg1 + arg2
  AddSigned,          // arg1 + arg2 − 0.5
  Subtract,           // arg1 − arg2
  BlendDiffuseAlpha,  // arg1 × a + arg2 × (1 − a), a = diffuse alpha
  BlendTextureAlpha,  // a = this stage's texture alpha
  BlendFactorAlpha,   // a = texture factor alpha
  BlendCurrentAlpha,  // a = current alpha
  // Reads (du, dv) from this stage's signed two-channel texture and offsets the next stage's
  // texture coordinates by (du, dv) × bumpMatrix; the colour passes through unchanged.
  BumpEnvMap,
};
enum class TextureArg : uint8_t { Current, Diffuse, Texture, TextureFactor };

struct TextureStageState {
  TextureOp colorOp = TextureOp::Disable;
  TextureArg colorArg1 = TextureArg::Texture;
  TextureArg colorArg2 = TextureArg::Current;
  TextureOp alphaOp = TextureOp::Disable;
  TextureArg alphaArg1 = TextureArg::Texture;
  TextureArg alphaArg2 = TextureArg::Current;
  uint8_t texCoordIndex = 0;  // which texture coordinate set of the vertex this stage reads
  // Bump matrix of a BumpEnvMap stage, m[row][col]:
  //   u' = u + du × m[0][0] + dv × m[1][0],  v' = v + du × m[0][1] + dv × m[1][1]
  float bumpMatrix[2][2] = {{0, 0}, {0, 0}};

  // The default of stage `index`: stage 0 modulates texture × diffuse colour and takes the
  // texture's alpha; later stages are off. Stage i reads coordinate set i.
  static TextureStageState Default(int index);
  friend bool operator==(const TextureStageState&, const TextureStageState&) = default;
};

enum class TransformKind : uint8_t { World, View, Projection };

// Everything a draw depends on besides the geometry. Textures and the program are held so
// that nothing bound is destroyed under the device; a saved DeviceState restores exactly.
struct DeviceState {
  gw::Matrix world, view, projection;
  BlendState blend;
  DepthState depth;
  RasterState raster;
  uint32_t textureFactor = 0xFFFFFFFFu;  // 0xAARRGGBB
  std::array<SamplerState, kMaxTextures> samplers{};
  std::array<TextureStageState, kMaxTextureStages> stages{
      TextureStageState::Default(0), TextureStageState::Default(1),
      TextureStageState::Default(2), TextureStageState::Default(3)};
  std::array<TexturePtr, kMaxTextures> textures{};
  ProgramPtr program;  // null: the fixed-function stages
};

}  // namespace gw::gfx
