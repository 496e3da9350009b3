/*
 * Builds a device program's sources from one effect pass. Each stage receives one uniform
 * declaration per effect parameter, then a #line directive, then the pass's text. A pass without
 * vertex text leaves the vertex source empty, while the fragment stage is always built.
 */
#include "platform/effect/program_source.h"

namespace gw::effect {
namespace {

std::string UniformBlock(const EffectDesc& effect) {
  std::string s;
  for (const ParamDesc& p : effect.params) {
    s += "uniform ";
    switch (p.type) {
      case ParamType::kFloat: s += "float " + p.name; break;
      case ParamType::kFloat2: s += "vec2 " + p.name; break;
      case ParamType::kFloat3: s += "vec3 " + p.name; break;
      case ParamType::kFloat4: s += "vec4 " + p.name; break;
      // Float arrays declare their count: a parameter "w" with count 4 becomes "uniform float
      // w[4];".
      case ParamType::kFloatArray: s += "float " + p.name + "[" + std::to_string(p.count) + "]"; break;
      case ParamType::kMatrix: s += "mat4 " + p.name; break;
      case ParamType::kTexture: s += "sampler2D " + p.name; break;
    }
    s += ";\n";
  }
  return s;
}

// The line after a "#line n" directive is line n (as the GL compilers we run on count it).
std::string Stage(const std::string& uniforms, const std::string& body, int line) {
  // The directive comes after the uniform lines, so they do not shift the numbering of the pass
  // text.
  return uniforms + "#line " + std::to_string(line) + "\n" + body + "\n";
}

}  // namespace

gfx::ProgramSource BuildProgramSource(const EffectDesc& effect, const PassDesc& pass, std::string label) {
  std::string uniforms = UniformBlock(effect);
  gfx::ProgramSource src;
  src.name = std::move(label);
  if (!pass.vertex.empty()) src.vertex = Stage(uniforms, pass.vertex, pass.vertexLine);
  src.fragment = Stage(uniforms, pass.fragment, pass.fragmentLine);
  return src;
}

}  // namespace gw::effect
