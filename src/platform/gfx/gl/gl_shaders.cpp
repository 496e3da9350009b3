// GLSL for the fixed-function pipeline: one vertex stage for every vertex format (missing
// attributes take constant values), and fragment stages generated per texture-stage
// combination.
#include <sstream>
#include <vector>

#include "platform/gfx/gl/gl_internal.h"

namespace gw::gfx::gl {

std::string VertexPrelude() {
  // gw_WorldViewProj and gw_Projection already contain the backend's clip-space fix (depth
  // 0…1 to −1…1, y mirrored because targets are stored top row first).
  return R"(#version 330 core
in vec4 gw_Position;
in vec3 gw_Normal;
in vec4 gw_Color;
in vec2 gw_TexCoord0;
in vec2 gw_TexCoord1;
in vec2 gw_TexCoord2;
in vec2 gw_TexCoord3;
uniform mat4 gw_World;
uniform mat4 gw_View;
uniform mat4 gw_Projection;
uniform mat4 gw_WorldViewProj;
uniform int gw_Pretransformed;
uniform vec2 gw_TargetSize;
out vec4 gw_vColor;
out vec2 gw_vTexCoord0;
out vec2 gw_vTexCoord1;
out vec2 gw_vTexCoord2;
out vec2 gw_vTexCoord3;
vec4 gw_FixedPosition() {
  if (gw_Pretransformed != 0) {
    // x, y in target pixels (y down), z depth 0…1, w holds 1/w.
    float w = gw_Position.w > 0.0 ? 1.0 / gw_Position.w : 1.0;
    vec2 ndc = gw_Position.xy / gw_TargetSize * 2.0 - 1.0;
    return vec4(ndc.x, ndc.y, gw_Position.z * 2.0 - 1.0, 1.0) * w;
  }
  return gw_WorldViewProj * vec4(gw_Position.xyz, 1.0);
}
void gw_PassThrough() {
  gw_vColor = gw_Color;
  gw_vTexCoord0 = gw_TexCoord0;
  gw_vTexCoord1 = gw_TexCoord1;
  gw_vTexCoord2 = gw_TexCoord2;
  gw_vTexCoord3 = gw_TexCoord3;
}
#line 1
)";
}

// Position and pass-through only; no lighting is computed.
std::string FixedVertexSource() {
  return VertexPrelude() + R"(
void main() {
  gl_Position = gw_FixedPosition();
  gw_PassThrough();
}
)";
}

// Shared by fixed and custom fragment stages; BuildProgram binds gw_FragColor to output 0.
std::string FragmentPrelude() {
  return R"(#version 330 core
in vec4 gw_vColor;
in vec2 gw_vTexCoord0;
in vec2 gw_vTexCoord1;
in vec2 gw_vTexCoord2;
in vec2 gw_vTexCoord3;
out vec4 gw_FragColor;
#line 1
)";
}

namespace {

// SelectArg reads only the chosen argument, BlendTextureAlpha needs tex.a whatever its arguments,
// and BumpEnvMap reads its offsets from the texture.
bool UsesTexture(const TextureStageState& s) {
  if (s.colorOp == TextureOp::BumpEnvMap) return true;
  auto uses = [](TextureOp op, TextureArg a1, TextureArg a2) {
    switch (op) {
      case TextureOp::Disable: return false;
      case TextureOp::SelectArg1: return a1 == TextureArg::Texture;
      case TextureOp::SelectArg2: return a2 == TextureArg::Texture;
      case TextureOp::BlendTextureAlpha: return true;
      default: return a1 == TextureArg::Texture || a2 == TextureArg::Texture;
    }
  };
  return uses(s.colorOp, s.colorArg1, s.colorArg2) || uses(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

// "cur" and "tex" are locals of the generated main.
const char* Arg(TextureArg a) {
  switch (a) {
    case TextureArg::Current: return "cur";
    case TextureArg::Diffuse: return "gw_vColor";
    case TextureArg::Texture: return "tex";
    case TextureArg::TextureFactor: return "gw_TextureFactor";
  }
  return "cur";
}

// The expression of `op` over swizzle `sw` (".rgb" or ".a").
std::string OpExpr(TextureOp op, TextureArg a1, TextureArg a2, const char* sw) {
  // blend(a) is mix(y, x, a) = x·a + y·(1 − a), so alpha 1 selects the first argument.
  std::string x = std::string(Arg(a1)) + sw, y = std::string(Arg(a2)) + sw;
  auto blend = [&](const std::string& a) { return "mix(" + y + ", " + x + ", " + a + ")"; };
  switch (op) {
    case TextureOp::SelectArg1: return x;
    case TextureOp::SelectArg2: return y;
    case TextureOp::Modulate: return x + " * " + y;
    case TextureOp::Modulate2x: return "clamp(2.0 * " + x + " * " + y + ", 0.0, 1.0)";
    case TextureOp::Modulate4x: return "clamp(4.0 * " + x + " * " + y + ", 0.0, 1.0)";
    case TextureOp::Add: return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    case TextureOp::AddSigned: return "clamp(" + x + " + " + y + " - 0.5, 0.0, 1.0)";
    case TextureOp::Subtract: return "clamp(" + x + " - " + y + ", 0.0, 1.0)";
    case TextureOp::BlendDiffuseAlpha: return blend("gw_vColor.a");
    case TextureOp::BlendTextureAlpha: return blend("tex.a");
    case TextureOp::BlendFactorAlpha: return blend("gw_TextureFactor.a");
    case TextureOp::BlendCurrentAlpha: return blend("cur.a");
    case TextureOp::Disable:
    case TextureOp::BumpEnvMap: break;
  }
  // Disable, BumpEnvMap and unknown ops leave the channel at its current value.
  return std::string("cur") + sw;
}

// Half an 8-bit step of slack lets byte references survive float rounding: with ref = 128/255, a =
// 128/255 passes Equal and LessEqual but fails Greater.
const char* CompareExpr(CompareFunc f) {
  switch (f) {
    case CompareFunc::Never: return "false";
    case CompareFunc::Less: return "a < ref";
    case CompareFunc::Equal: return "abs(a - ref) < 0.5 / 255.0";
    case CompareFunc::LessEqual: return "a <= ref + 0.5 / 255.0";
    case CompareFunc::Greater: return "a > ref + 0.5 / 255.0";
    case CompareFunc::NotEqual: return "abs(a - ref) >= 0.5 / 255.0";
    case CompareFunc::GreaterEqual: return "a >= ref - 0.5 / 255.0";
    case CompareFunc::Always: return "true";
  }
  return "true";
}

// Stages in use: up to the first disabled colour operation.
int ActiveStages(const DeviceState& state) {
  // The first disabled colour op ends the chain: stages 0 and 2 enabled with stage 1 disabled give
  // n = 1.
  int n = 0;
  while (n < kMaxTextureStages && state.stages[n].colorOp != TextureOp::Disable) ++n;
  return n;
}

}  // namespace

// Seven bytes per active stage, the coordinate index folded to 0…3 as in the source, plus one byte
// for the alpha test (0 off, else 1 + the function); the stage count follows from the length, so
// two stages give 15 bytes.
std::string FixedFragmentKey(const DeviceState& state) {
  std::string key;
  const int n = ActiveStages(state);
  for (int i = 0; i < n; ++i) {
    const TextureStageState& s = state.stages[i];
    key += {static_cast<char>(s.colorOp), static_cast<char>(s.colorArg1), static_cast<char>(s.colorArg2),
            static_cast<char>(s.alphaOp), static_cast<char>(s.alphaArg1), static_cast<char>(s.alphaArg2),
            static_cast<char>(s.texCoordIndex & 3)};
  }
  key += static_cast<char>(state.raster.alphaTest ? 1 + static_cast<int>(state.raster.alphaFunc) : 0);
  return key;
}

// cur starts as the vertex colour; each active stage may sample tex and replace cur, and the alpha
// test discards last.
std::string FixedFragmentSource(const DeviceState& state) {
  std::ostringstream out;
  out << FragmentPrelude();
  out << "uniform vec4 gw_TextureFactor;\nuniform float gw_AlphaRef;\n";
  const int n = ActiveStages(state);
  for (int i = 0; i < n; ++i)
    out << "uniform sampler2D gw_Texture" << i << ";\nuniform vec4 gw_BumpMatrix" << i << ";\n";
  out << "void main() {\n  vec4 cur = gw_vColor;\n  vec4 tex;\n  vec2 bump = vec2(0.0);\n";
  for (int i = 0; i < n; ++i) {
    const TextureStageState& s = state.stages[i];
    out << "  // stage " << i << "\n";
    if (UsesTexture(s)) {
      // The offset a preceding bump stage left shifts this lookup; bump is reset right after, so
      // it reaches one stage only.
      out << "  tex = texture(gw_Texture" << i << ", gw_vTexCoord" << (s.texCoordIndex & 3) << " + bump);\n";
    }
    out << "  bump = vec2(0.0);\n";
    // With matrix (0.1, 0, 0, 0.1), (du, dv) = (0.5, −0.5) becomes an offset of (0.05, −0.05); cur
    // is left untouched.
    if (s.colorOp == TextureOp::BumpEnvMap) {
      // (du, dv) × [m00 m01; m10 m11]; the colour passes through.
      out << "  bump = vec2(dot(tex.rg, gw_BumpMatrix" << i << ".xz), dot(tex.rg, gw_BumpMatrix" << i
          << ".yw));\n";
      continue;
    }
    out << "  {\n    vec3 c = " << OpExpr(s.colorOp, s.colorArg1, s.colorArg2, ".rgb") << ";\n";
    // A disabled alpha op keeps the alpha of earlier stages.
    if (s.alphaOp == TextureOp::Disable)
      out << "    float a = cur.a;\n";
    else
      out << "    float a = " << OpExpr(s.alphaOp, s.alphaArg1, s.alphaArg2, ".a") << ";\n";
    out << "    cur = vec4(c, a);\n  }\n";
  }
  // Runs on the final alpha after every stage, against a reference on the 0…1 scale the compare
  // margins assume.
  if (state.raster.alphaTest) {
    out << "  { float a = cur.a; float ref = gw_AlphaRef; if (!(" << CompareExpr(state.raster.alphaFunc)
        << ")) discard; }\n";
  }
  out << "  gw_FragColor = cur;\n}\n";
  return out.str();
}

namespace {

// The info log of a shader or program object, read with the matching pair of queries; cut
// at its terminating NUL.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint length = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 means no log was written.
  if (length <= 0) return {};
  std::string log(static_cast<size_t>(length), '\0');
  getLog(object, length, nullptr, log.data());
  // The reported length includes the terminating NUL.
  const size_t end = log.find('\0');
  if (end != std::string::npos) log.resize(end);
  return log;
}

// Returns 0 with the log and deletes the failed shader; warnings of a successful compile stay
// unread.
GLuint Compile(GLenum type, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Fixes attribute slots and the fragment output before linking, so every program, fixed or custom,
// uses the same slots; the vertex shader is deleted when the fragment one fails.
GLuint BuildProgram(const std::string& name, const std::string& vertex, const std::string& fragment,
                    std::string* error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &log);
  if (!vs) {
    *error = "vertex stage of \"" + name + "\" does not compile: " + log;
    return 0;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, &log);
  if (!fs) {
    glDeleteShader(vs);
    *error = "fragment stage of \"" + name + "\" does not compile: " + log;
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kAttrPosition, "gw_Position");
  glBindAttribLocation(program, kAttrNormal, "gw_Normal");
  glBindAttribLocation(program, kAttrColor, "gw_Color");
  // Four coordinate sets take slots 3 to 6.
  for (GLuint i = 0; i < 4; ++i)
    glBindAttribLocation(program, kAttrTexCoord0 + i, ("gw_TexCoord" + std::to_string(i)).c_str());
  // Takes effect only because it precedes the link.
  glBindFragDataLocation(program, 0, "gw_FragColor");
  glLinkProgram(program);
  // Attached shaders are only flagged; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A failed link deletes the program and returns 0, as compile failures do.
  if (!ok) {
    *error = "program \"" + name + "\" does not link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace gw::gfx::gl
