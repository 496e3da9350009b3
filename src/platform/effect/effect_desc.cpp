/*
 * Linear lookups by name over an effect description's three lists, plus two per-type tables: how
 * many floats a parameter type holds, and the type's name as text.
 */
#include "platform/effect/effect_desc.h"

namespace gw::effect {

// Each Find returns the first match or null; the parser refuses duplicate names, so a parsed
// description has at most one match.
const ParamDesc* EffectDesc::FindParam(std::string_view name) const {
  for (const ParamDesc& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

const SamplerDesc* EffectDesc::FindSampler(std::string_view param) const {
  for (const SamplerDesc& s : samplers)
    if (s.param == param) return &s;
  return nullptr;
}

const TechniqueDesc* EffectDesc::FindTechnique(std::string_view name) const {
  for (const TechniqueDesc& t : techniques)
    if (t.name == name) return &t;
  return nullptr;
}

uint32_t FixedCount(ParamType type) {
  switch (type) {
    case ParamType::kFloat: return 1;
    case ParamType::kFloat2: return 2;
    case ParamType::kFloat3: return 3;
    case ParamType::kFloat4: return 4;
    case ParamType::kMatrix: return 16;
    // These two types have no fixed count; a float[N]'s count comes from its declaration, and a
    // texture holds no floats.
    case ParamType::kFloatArray:
    case ParamType::kTexture: return 0;
  }
  return 0;
}

const char* ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::kFloat: return "float";
    case ParamType::kFloat2: return "float2";
    case ParamType::kFloat3: return "float3";
    case ParamType::kFloat4: return "float4";
    case ParamType::kFloatArray: return "float[]";
    case ParamType::kMatrix: return "matrix";
    case ParamType::kTexture: return "texture";
  }
  return "?";
}

}  // namespace gw::effect
