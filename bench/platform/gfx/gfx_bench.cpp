// Cost of one full-screen, textured, alpha-blended pass through the device layer, next to
// the same pass written directly in GL on the same (headless) context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_devices.h"

namespace {

using namespace gw::gfx;

// Each pixel has 0x80 in its top byte, then x & 255, then y & 255, then 0x40; for example, (300,
// 5) gives 0x802C0540. When uploaded as BGRA bytes on a little-endian host, 0x80 lands in alpha,
// so the alpha blend is about half strength.
std::vector<uint32_t> Picture(uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) px[size_t{y} * w + x] = 0x80000000u | ((x & 255) << 16) | ((y & 255) << 8) | 0x40;
  return px;
}

// On failure this marks the benchmark skipped and returns null; each caller must return at once
// without entering the timed loop.
std::unique_ptr<Device> MakeDevice(benchmark::State& state, uint32_t w, uint32_t h) {
  gw::Error error;
  auto device = CreateHeadlessDevice(w, h, &error);
  if (!device) state.SkipWithError(("no headless GL device: " + error.message).c_str());
  return device;
}

// The argument pair gives the target size. The 1024 x 1024 picture is uploaded once and stretched
// across the whole target. The four vertices are written once into a static vertex buffer through
// Lock and Unlock.
void BM_DevicePass(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0)), h = static_cast<uint32_t>(state.range(1));
  auto device = MakeDevice(state, w, h);
  if (!device) return;
  const std::vector<uint32_t> pixels = Picture(1024, 1024);
  TextureDesc desc{1024, 1024};
  TextureLevelData level{pixels.data(), 0};
  TexturePtr texture = device->CreateTexture(desc, {&level, 1}, false, nullptr);
  VertexBufferPtr vb = device->CreateVertexBuffer(4 * sizeof(VertexPT), BufferUsage::Static);
  const float fw = float(w), fh = float(h);
  // Triangle-strip order is bottom-left, top-left, bottom-right, top-right. The projection puts y
  // = 0 at the top, so v = 1 falls at y = fh.
  const VertexPT quad[4] = {{0, fh, 0, 0, 1}, {0, 0, 0, 0, 0}, {fw, fh, 0, 1, 1}, {fw, 0, 0, 1, 0}};
  std::memcpy(vb->Lock(), quad, sizeof quad);
  vb->Unlock();

  // Every state is set again each iteration, so the device layer's state-setting cost is timed
  // along with the draw.
  for (auto _ : state) {
    device->SetTransform(TransformKind::Projection, gw::MatrixOrthoOffCenterLH(0, fw, fh, 0, -5000, 5000));
    device->SetDepth({false, false});
    device->SetBlend(BlendState::Alpha());
    device->SetSampler(0, SamplerState::LinearClamp());
    device->SetTexture(0, texture);
    device->SetVertexSource(vb, kVertexPT);
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    // glFinish blocks until the GPU has finished the draw, so the GPU work lands inside the timed
    // iteration.
    glFinish();
  }
  // Pixels per pass times passes, counted as a rate; for example, 1920 x 1080 is 2.0736 Mpixel, so
  // 100 passes per second reads as about 207 Mpixel/s.
  state.counters["Mpixel/s"] = benchmark::Counter(double(w) * h * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

const char* kVertex = R"(#version 330 core
in vec3 pos; in vec2 uv; uniform mat4 mvp; out vec2 tc;
void main() { gl_Position = mvp * vec4(pos, 1.0); tc = uv; })";
const char* kFragment = R"(#version 330 core
in vec2 tc; uniform sampler2D tex; out vec4 color;
void main() { color = texture(tex, tc); })";

// Creates and compiles one shader and returns its name for the caller to attach to a program.
GLuint Shader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// The 16 x 16 device only supplies a current GL context. Drawing goes into this benchmark's own w
// x h renderbuffer framebuffer, and the viewport is set to match it.
void BM_PlainGlPass(benchmark::State& state) {
  const auto w = static_cast<GLsizei>(state.range(0)), h = static_cast<GLsizei>(state.range(1));
  auto device = MakeDevice(state, 16, 16);  // only for its current context
  if (!device) return;
  GLuint fbo, color;
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glViewport(0, 0, w, h);
  const std::vector<uint32_t> pixels = Picture(1024, 1024);
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  // With a single level and linear filtering, the texture is complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLuint program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
  // Attribute locations take effect at link time, so these calls must come before glLinkProgram;
  // they match the indices used by glVertexAttribPointer below.
  glBindAttribLocation(program, 0, "pos");
  glBindAttribLocation(program, 1, "uv");
  glLinkProgram(program);
  // The corners are already in clip space, so the mvp uniform is the identity and the quad covers
  // the target from -1 to 1.
  const float quad[4][5] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}};
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The stride is 20 bytes (five floats), and uv starts after the three position floats, at byte
  // 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Framebuffer, program, uniforms, depth, cull, blend, texture and vertex array are all set again
  // each pass, like the device pass. Uniform locations are also looked up every iteration.
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "mvp"), 1, GL_FALSE, identity);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
  }
  // The counter is recorded before the GL objects are deleted on the same context.
  state.counters["Mpixel/s"] = benchmark::Counter(double(w) * h * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteProgram(program);
  glDeleteTextures(1, &tex);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
}

// Per-draw overhead: 500 small quads (8 × 8 pixels), each its own draw with a blend change,
// as scene objects draw one after another.
constexpr int kSmallDraws = 500;

// Each of the 500 quads is 8 x 8 pixels, laid out 80 per row; for example, i = 85 sits at (40, 8),
// and rows run from y = 0 to y = 48. Texture, vertex source and projection are set once; only the
// blend state changes per draw.
void BM_DeviceSmallDraws(benchmark::State& state) {
  auto device = MakeDevice(state, 640, 480);
  if (!device) return;
  const std::vector<uint32_t> pixels = Picture(16, 16);
  TextureLevelData level{pixels.data(), 0};
  TexturePtr texture = device->CreateTexture({16, 16}, {&level, 1}, false, nullptr);
  VertexBufferPtr vb = device->CreateVertexBuffer(kSmallDraws * 4 * sizeof(VertexPT), BufferUsage::Static);
  auto* v = static_cast<VertexPT*>(vb->Lock());
  for (int i = 0; i < kSmallDraws; ++i) {
    const float x = float(i % 80) * 8, y = float(i / 80) * 8;
    v[4 * i + 0] = {x, y + 8, 0, 0, 1};
    v[4 * i + 1] = {x, y, 0, 0, 0};
    v[4 * i + 2] = {x + 8, y + 8, 0, 1, 1};
    v[4 * i + 3] = {x + 8, y, 0, 1, 0};
  }
  vb->Unlock();
  device->SetTransform(TransformKind::Projection, gw::MatrixOrthoOffCenterLH(0, 640, 480, 0, -5000, 5000));
  device->SetDepth({false, false});
  device->SetTexture(0, texture);
  device->SetVertexSource(vb, kVertexPT);
  for (auto _ : state) {
    for (int i = 0; i < kSmallDraws; ++i) {
      // Even draws use additive blending and odd draws use alpha blending, so every draw changes
      // the blend state.
      device->SetBlend(i % 2 ? BlendState::Alpha() : BlendState::Additive());
      device->DrawPrimitive(PrimitiveType::TriangleStrip, static_cast<uint32_t>(4 * i), 2);
    }
    glFinish();
  }
  state.counters["draws/s"] = benchmark::Counter(double(kSmallDraws) * state.iterations(), benchmark::Counter::kIsRate);
}

// The same 500 quads in raw GL. Blend, program and uniforms are set once outside the loop, and
// only glBlendFunc changes per draw.
void BM_PlainGlSmallDraws(benchmark::State& state) {
  auto device = MakeDevice(state, 16, 16);
  if (!device) return;
  GLuint fbo, color;
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glViewport(0, 0, 640, 480);
  const std::vector<uint32_t> pixels = Picture(16, 16);
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLuint program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
  glBindAttribLocation(program, 0, "pos");
  glBindAttribLocation(program, 1, "uv");
  glLinkProgram(program);
  std::vector<float> quads;
  for (int i = 0; i < kSmallDraws; ++i) {
    // Pixel positions are converted to clip space for the 640 x 480 viewport; for example, i = 85
    // gives x = 40 / 320 - 1 = -0.875 and y = 1 - 8 / 240 ≈ 0.967. w = 0.025 is 8 pixels wide.
    const float x = float(i % 80) * 8 / 320 - 1, y = 1 - float(i / 80) * 8 / 240, w = 8.0f / 320, h = 8.0f / 240;
    const float q[4][5] = {{x, y - h, 0, 0, 1}, {x, y, 0, 0, 0}, {x + w, y - h, 0, 1, 1}, {x + w, y, 0, 1, 0}};
    quads.insert(quads.end(), &q[0][0], &q[0][0] + 20);
  }
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // The buffer size is quads.size() times 4, the byte size of a float.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * 4), quads.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "mvp"), 1, GL_FALSE, identity);
  glUniform1i(glGetUniformLocation(program, "tex"), 0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  for (auto _ : state) {
    for (int i = 0; i < kSmallDraws; ++i) {
      // Odd draws use one-minus-source-alpha and even draws use one, matching the device
      // benchmark's alpha and additive alternation.
      glBlendFunc(GL_SRC_ALPHA, i % 2 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
      glDrawArrays(GL_TRIANGLE_STRIP, 4 * i, 4);
    }
    glFinish();
  }
  state.counters["draws/s"] = benchmark::Counter(double(kSmallDraws) * state.iterations(), benchmark::Counter::kIsRate);
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteProgram(program);
  glDeleteTextures(1, &tex);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
}

}  // namespace

// UseRealTime reports wall-clock time, which includes the time each iteration spends waiting in
// glFinish.
BENCHMARK(BM_DeviceSmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainGlSmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DevicePass)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainGlPass)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
