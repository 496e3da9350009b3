#pragma once
// What an effect file says, after parsing: declared parameters, sampler bindings and
// techniques made of passes. Plain values; the runtime (effect.h) turns them into programs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gw::effect {

enum class ParamType : uint8_t { kFloat, kFloat2, kFloat3, kFloat4, kFloatArray, kMatrix, kTexture };

struct ParamDesc {
  std::string name;
  ParamType type = ParamType::kFloat;
  // Number of floats: 1..4 for the vectors, N for float[N], 16 for a matrix, 0 for a texture.
  uint32_t count = 1;
  // Default values, `count` of them (a matrix is stored row by row).
  std::vector<float> defaults;
};

enum class Filter : uint8_t { kPoint, kLinear };
enum class Address : uint8_t { kClamp, kWrap, kMirror };

// A texture parameter read in the shaders as `uniform sampler2D <param>`.
struct SamplerDesc {
  std::string param;  // a declared texture parameter
  int unit = 0;       // 0 .. kMaxSamplerUnits-1, unique within the effect
  Filter filter = Filter::kLinear;
  Address address = Address::kClamp;
};

enum class BlendFactor : uint8_t {
  kZero, kOne, kSrcColor, kInvSrcColor, kSrcAlpha, kInvSrcAlpha,
  kDestColor, kInvDestColor, kDestAlpha, kInvDestAlpha,
};

enum class Cull : uint8_t { kNone, kCw, kCcw };

// Render states a pass sets; a state the pass does not mention keeps the device's value.
struct PassStates {
  std::optional<bool> blend;  // on / off
  BlendFactor src = BlendFactor::kSrcAlpha;   // valid when blend is on
  BlendFactor dest = BlendFactor::kInvSrcAlpha;
  bool blendMax = false;  // "blend max": the larger of source and destination, per channel
  std::optional<bool> depthTest;
  std::optional<bool> depthWrite;
  std::optional<Cull> cull;
};

struct PassDesc {
  std::string name;
  PassStates states;
  std::string vertex;    // GLSL body; empty: the fixed-function transform
  std::string fragment;  // GLSL body, never empty
  int vertexLine = 0;    // line of the first GLSL line in the file, for compile logs
  int fragmentLine = 0;
};

struct TechniqueDesc {
  std::string name;
  std::vector<PassDesc> passes;
};

struct EffectDesc {
  std::vector<ParamDesc> params;
  std::vector<SamplerDesc> samplers;
  std::vector<TechniqueDesc> techniques;

  const ParamDesc* FindParam(std::string_view name) const;
  const SamplerDesc* FindSampler(std::string_view param) const;
  const TechniqueDesc* FindTechnique(std::string_view name) const;
};

// Number of floats a scalar/vector/matrix type holds (float[N] and texture: 0, see ParamDesc).
uint32_t FixedCount(ParamType type);
const char* ParamTypeName(ParamType type);

}  // namespace gw::effect
