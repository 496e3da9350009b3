#pragma once
// Effect files: the text form of a shader effect.
//
// An effect declares named parameters, binds its texture parameters to samplers, and offers
// techniques made of passes; each pass has render states and GLSL stages. The drawing code
// selects a technique by name, sets parameters by name and runs every pass around its draw.
// Built-in effects are compiled into the binary (builtin/<number>_<name>.fx); a show may carry
// its own effect file in the same form, so this parser treats its input as untrusted.
//
//   // heat distortion: the scene displaced by a scrolling bump map
//   param float    stenght    = 0.025;
//   param float2   Offset     = 0, 0;
//   param float[4] weights    = 1;            // one value fills every element
//   param matrix   WorldViewProj;             // identity by default
//   param texture  SceneTex;
//   param texture  Bumpmap;
//   sampler SceneTex unit 0 filter linear address clamp;
//   sampler Bumpmap  address wrap;            // unit: lowest free one
//
//   technique BumpmapDistortLow2 {
//     pass p0 {
//       blend off;                 // off | alpha | add | modulate | <src> <dest>
//       depth_test off;            // on | off
//       depth_write off;           // on | off
//       cull none;                 // none | cw | ccw
//       fragment %{
//         void main() { gw_FragColor = texture(SceneTex, gw_vTexCoord0); }
//       %}
//     }
//   }
//
// Lexical rules: a UTF-8 byte order mark at the start is skipped. `//` starts a comment to the end of the line. Names are [A-Za-z_][A-Za-z0-9_]*,
// at most 63 characters, not starting with "gl_" or "gw_" (reserved for the generated GLSL).
// Numbers are decimal floats (1, -0.5, 2e-3); infinities and NaN are refused. Keywords are
// lower case. GLSL text runs from `%{` to the next `%}` verbatim.
//
// Statements:
//   param <type> <name> [= <number> {, <number>}] ;
//       type: float | float2 | float3 | float4 | float[N] (1 <= N <= 1024) | matrix | texture
//       A default gives one value (fills every element) or exactly as many as the type holds;
//       a matrix takes 16 values row by row, or `identity`; textures take no default.
//       Without a default: zeros, and identity for a matrix.
//   sampler <texture param> [unit <0..7>] [filter point|linear] [address clamp|wrap|mirror] ;
//       Declared after its parameter. Units are unique. Defaults: linear, clamp.
//       A texture parameter without a sampler statement gets the lowest free unit, linear, clamp.
//   technique <name> { pass [<name>] { ... } ... }
//       Passes run in file order. Inside a pass: the state statements above (each at most
//       once), `vertex %{ ... %}` (optional) and `fragment %{ ... %}` (required).
//       Blend modes: alpha = src_alpha inv_src_alpha, add = src_alpha one,
//       modulate = dest_color zero. Factors: zero one src_color inv_src_color src_alpha
//       inv_src_alpha dest_color inv_dest_color dest_alpha inv_dest_alpha.
//       A state the pass does not mention keeps the device's value.
//
// GLSL stages are GLSL 3.30 core sources without the #version line. The runtime puts a
// uniform in front of both stages for every parameter (float, vec2, vec3, vec4, float[N],
// mat4, sampler2D by the parameter's name); the device adds its stage interface:
//   vertex:   in vec4 gw_Position; in vec3 gw_Normal; in vec4 gw_Color;
//             in vec2 gw_TexCoord0 ... gw_TexCoord3;
//             uniform mat4 gw_World, gw_View, gw_Projection, gw_WorldViewProj;
//             vec4 gw_FixedPosition();  // the fixed-function transform, for gl_Position
//             void gw_PassThrough();    // copies colour and coordinates to the outputs
//             out gw_vColor, gw_vTexCoord0 ... gw_vTexCoord3 (the stage writes them)
//   fragment: in vec4 gw_vColor; in vec2 gw_vTexCoord0 ... gw_vTexCoord3;
//             out vec4 gw_FragColor;
// A pass without a vertex stage gets the fixed-function one: position × world × view ×
// projection, colour (opaque white when the vertices have none) and texture coordinates
// passed through. Matrices are row-vector matrices: in GLSL `M * v` is the product v × M.
// Compile logs give effect file line numbers.
//
// Limits (anything beyond is an error, never a large allocation): file size 256 KiB,
// 256 parameters, 64 techniques, 16 passes per technique and 64 in the whole effect (each is a
// program to compile), 8 sampler units, 32 KiB per GLSL stage and 64 KiB in all, a cost of
// 4 × 16384 for all stages together (glsl_check.h). Nesting is fixed
// (technique > pass); a brace anywhere else is an error. The GLSL itself is checked as
// glsl_check.h says: no preprocessor, counted loops only, bounded cost.
#include <string>
#include <string_view>

#include "platform/effect/effect_desc.h"

namespace gw::effect {

constexpr size_t kMaxEffectFileBytes = 256 * 1024;
constexpr size_t kMaxParams = 256;
constexpr size_t kMaxTechniques = 64;
constexpr size_t kMaxPasses = 16;
constexpr size_t kMaxTotalPasses = 64;
constexpr int kMaxSamplerUnits = 8;  // texture units a device program can use
constexpr uint32_t kMaxFloatArray = 1024;
constexpr size_t kMaxGlslBytes = 32 * 1024;
// All stages of one effect together: GLSL text, and cost as glsl_check.h counts it.
constexpr size_t kMaxEffectGlslBytes = 64 * 1024;
constexpr uint64_t kMaxEffectCost = 4 * 16384;
constexpr size_t kMaxNameLength = 63;

struct ParseResult {
  bool ok = false;
  EffectDesc effect;  // valid when ok
  // Where the first error is (1-based) and what it is; line 0 for errors about the whole file.
  int line = 0;
  int column = 0;
  std::string message;
  // "line:column: message", or "" when ok.
  std::string ErrorText() const;
};

ParseResult ParseEffect(std::string_view text);

}  // namespace gw::effect
