/*
 * Implements the drawing device on top of a GL 3.3 core context it owns, which it shares with
 * every buffer, texture and program through shared_ so they can make it current or see that the
 * device is gone. Create runs Init, which must succeed before anything else is called. Each draw
 * checks its sources, then PrepareDraw applies framebuffer, blend/depth/cull state, program,
 * built-in uniforms, textures and samplers, and BindAttributes points the vertex arrays at the
 * buffer. GL bindings, fixed state and per-program uniforms are cached in bound_, applied_ and
 * each program's LastBuiltins, so any raw GL binding change must be followed by InvalidateBindings
 * or applied_.valid = false. Every target is stored top row first, which ClipFix, Present and the
 * readbacks rely on.
 */
#include "platform/gfx/gl/gl_device.h"

#include <algorithm>
#include <cstring>

namespace gw::gfx::gl {
namespace {

// Clip-space fix applied after the projection (row-vector): depth 0…1 becomes −1…1 and y is
// mirrored, because every target is stored top row first.
//   x' = x,  y' = −y,  z' = 2z − w,  w' = w
gw::Matrix ClipFix() {
  gw::Matrix c;
  c.m[1][1] = -1;
  c.m[2][2] = 2;
  // Row 3 of column 2 feeds w into z': with w = 1, z = 0 gives −1 and z = 1 gives 1.
  c.m[3][2] = -1;
  return c;
}

GLenum GlBlendFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  // Reached only for values outside the enum's cases. Each of these mappers falls back to a
  // harmless default instead of failing.
  return GL_ONE;
}

GLenum GlBlendOp(BlendOp op) {
  switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

GLenum GlCompare(CompareFunc f) {
  switch (f) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLenum GlPrimitive(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::PointList: return GL_POINTS;
  }
  return GL_TRIANGLES;
}

GLint GlAddress(Address a) {
  switch (a) {
    case Address::Wrap: return GL_REPEAT;
    case Address::Mirror: return GL_MIRRORED_REPEAT;
    case Address::Clamp: return GL_CLAMP_TO_EDGE;
  }
  return GL_REPEAT;
}

// Combines the minifying filter with the mip filter into one GL mode. For example, min Linear with
// mip Point gives GL_LINEAR_MIPMAP_NEAREST, and mip None gives a mode that never reads other
// levels.
GLint GlMinFilter(Filter min, Filter mip) {
  const bool linear = min == Filter::Linear;
  switch (mip) {
    case Filter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return GL_NEAREST;
}

// Makes a 1×1 texture and leaves it bound to the active unit. GL_TEXTURE_MAX_LEVEL 0 keeps the
// texture complete with only level 0, even under mipmapping min filters such as GL's default one.
GLuint MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  GLuint t = 0;
  const uint8_t px[4] = {r, g, b, a};
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return t;
}

}  // namespace

// context_ owns the context and shared_ holds only a raw pointer to it. Resources get shared_, so
// they outlive neither the context check nor its alive flag.
GlDevice::GlDevice(std::unique_ptr<GlContext> context)
    : context_(std::move(context)), shared_(std::make_shared<SharedContext>()) {
  shared_->context = context_.get();
}

std::unique_ptr<GlDevice> GlDevice::Create(std::unique_ptr<GlContext> context, uint32_t width, uint32_t height,
                                           gw::Error* error) {
  // If Init fails, the half-initialised device is destroyed here, and its destructor deletes
  // whatever Init had created.
  std::unique_ptr<GlDevice> device(new GlDevice(std::move(context)));
  std::string message;
  if (!device->Init(width, height, &message)) {
    if (error) *error = {kE_CreateDevice, message};
    return nullptr;
  }
  return device;
}

// Makes the context current before any GL call. It caps sizes at the smaller of the texture and
// renderbuffer limits, because targets and the back buffer use both; for example, 16384 and 8192
// give 8192. A zero size takes the window's size; a headless context has none, so CreateBackBuffer
// then fails. The single VAO stays bound for the device's life, since core profile needs one for
// attribute arrays. Pack alignment 1 keeps readback rows tightly packed.
bool GlDevice::Init(uint32_t width, uint32_t height, std::string* error) {
  if (!shared_->Use()) {
    *error = "the GL context cannot be made current";
    return false;
  }
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  GLint maxTexture = 0, maxRenderbuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  maxTextureSize_ = static_cast<uint32_t>(std::min(maxTexture, maxRenderbuffer));
  uint32_t ww = 0, wh = 0;
  if ((width == 0 || height == 0) && context_->WindowSize(&ww, &wh)) {
    width = ww;
    height = wh;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &streamBuffer_);
  whiteTexture_ = MakeSolidTexture(255, 255, 255, 255);
  blackTexture_ = MakeSolidTexture(0, 0, 0, 255);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!CreateBackBuffer(width, height, error)) return false;
  return true;
}

GlDevice::~GlDevice() {
  // Cleanup runs only if the context can still be made current. Render targets still held
  // elsewhere are released through their weak pointers, and the cached programs are dropped while
  // GL calls still work.
  if (shared_->Use()) {
    for (auto& weak : targets_)
      if (auto t = weak.lock()) t->Release();
    fixedPrograms_.clear();
    copyProgram_.reset();
    for (auto& [key, s] : samplers_) glDeleteSamplers(1, &s);
    DestroyBackBuffer();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &blackTexture_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteVertexArrays(1, &vao_);
  }
  // Resources still held elsewhere must not touch the context from now on.
  shared_->alive = false;
}

// The size is checked before the old back buffer is destroyed, so a rejected size leaves the
// current back buffer in place. Colour is RGBA8, and depth and stencil share one DEPTH24_STENCIL8
// renderbuffer.
bool GlDevice::CreateBackBuffer(uint32_t width, uint32_t height, std::string* error) {
  if (width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) {
    *error = "back buffer size " + std::to_string(width) + " x " + std::to_string(height) + " is not supported";
    return false;
  }
  DestroyBackBuffer();
  glGenRenderbuffers(1, &backColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glGenRenderbuffers(1, &backDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, backDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glGenFramebuffers(1, &backFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepth_);
  // glGetError catches an out-of-memory from the storage calls that completeness alone may not
  // report.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() == GL_OUT_OF_MEMORY) {
    *error = "the back buffer cannot be created";
    return false;
  }
  // The new buffer starts cleared to opaque black, depth 1 and stencil 0. The depth mask is forced
  // on because glClear honours it, which is why applied_ is invalidated. Bindings are invalidated
  // because framebuffer and renderbuffer were bound directly.
  SetBackBufferSize(width, height);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  applied_.valid = false;
  InvalidateBindings();
  return true;
}

// Zero names are skipped and every name is reset to 0 afterwards, so calling this twice, or before
// anything exists, does nothing.
void GlDevice::DestroyBackBuffer() {
  if (backFramebuffer_) glDeleteFramebuffers(1, &backFramebuffer_);
  if (backColor_) glDeleteRenderbuffers(1, &backColor_);
  if (backDepth_) glDeleteRenderbuffers(1, &backDepth_);
  backFramebuffer_ = backColor_ = backDepth_ = 0;
}

// Skips the GL call when the cached binding matches. That only works if code that binds
// framebuffers directly calls InvalidateBindings afterwards.
void GlDevice::BindFramebuffer(GLuint framebuffer) {
  if (bound_.framebuffer == framebuffer) return;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  bound_.framebuffer = framebuffer;
}

// Returns the framebuffer of the current render-target texture, or the back buffer when no target
// (or a non-GL one) is set.
GLuint GlDevice::CurrentFramebuffer() const {
  if (const auto* t = dynamic_cast<const GlTexture*>(RenderTarget().get())) return t->Framebuffer();
  return backFramebuffer_;
}

TexturePtr GlDevice::CreateTexture(const TextureDesc& desc, std::span<const TextureLevelData> levels,
                                   bool generateMips, gw::Error* error) {
  // Fills *error only when error is given; every failure returns null.
  auto fail = [&](HRESULT code, std::string message) -> TexturePtr {
    if (error) *error = {code, std::move(message)};
    return nullptr;
  };
  if (desc.width == 0 || desc.height == 0 || desc.width > maxTextureSize_ || desc.height > maxTextureSize_)
    return fail(kE_FAIL, "texture size " + std::to_string(desc.width) + " x " + std::to_string(desc.height) +
                             " is outside 1 … " + std::to_string(maxTextureSize_));
  TextureDesc d = desc;
  const uint32_t full = FullMipCount(d.width, d.height);
  // A level count of 0, or one above the full chain for this size, becomes the full chain.
  if (d.levels == 0 || d.levels > full) d.levels = full;
  // Render targets need a working device and a four-byte colour format, and always get a single
  // level.
  if (d.kind == TextureKind::RenderTarget) {
    if (CurrentStatus() != DeviceStatus::Ok)
      return fail(kE_FAIL, "render targets cannot be created while the device is lost");
    if (d.format != TextureFormat::A8R8G8B8 && d.format != TextureFormat::X8R8G8B8 &&
        d.format != TextureFormat::R8G8B8A8)
      return fail(kE_FAIL, std::string("render targets cannot have the format ") + TextureFormatName(d.format));
    d.levels = 1;
  }
  if (!shared_->Use()) return fail(kE_FAIL, "the GL context is not available");
  auto texture = std::make_shared<GlTexture>(d, shared_);
  std::string message;
  const bool created = texture->Create(&message);
  InvalidateBindings();  // creating binds the texture's own framebuffer
  if (!created) {
    BindFramebuffer(CurrentFramebuffer());
    return fail(kE_OUTOFVIDEOMEMORY, message);
  }
  if (d.kind == TextureKind::RenderTarget) {
    // Expired entries are pruned first, so targets_ grows only with live targets. Reset and the
    // destructor use the list to release them.
    std::erase_if(targets_, [](const auto& w) { return w.expired(); });
    targets_.push_back(texture);
    // Bring the framebuffer binding back to the current target.
    BindFramebuffer(CurrentFramebuffer());
    return texture;
  }
  // Only levels that both exist and carry pixels are uploaded; a null pixels pointer leaves that
  // level as created.
  const size_t given = std::min<size_t>(levels.size(), d.levels);
  for (size_t level = 0; level < given; ++level)
    if (levels[level].pixels && !texture->Update(static_cast<uint32_t>(level), levels[level]))
      return fail(kE_FAIL, "texture level " + std::to_string(level) + " has a row pitch smaller than its width");
  // Mips are generated only when some but not all levels were given. For example, 1 of 9 generates
  // levels 1–8, while 9 of 9 keeps the supplied data.
  if (generateMips && given >= 1 && given < d.levels) texture->GenerateMips();
  return texture;
}

VertexBufferPtr GlDevice::CreateVertexBuffer(size_t bytes, BufferUsage usage) {
  if (bytes > kMaxBufferBytes) return nullptr;
  return std::make_shared<GlVertexBuffer>(bytes, usage, shared_);
}

// Indices are 16-bit, two bytes each. Capping the count at half the byte limit keeps indexCount ×
// 2 within kMaxBufferBytes and free of overflow; for example, 1000 indices take 2000 bytes.
IndexBufferPtr GlDevice::CreateIndexBuffer(size_t indexCount, BufferUsage usage) {
  if (indexCount > kMaxBufferBytes / 2) return nullptr;
  return std::make_shared<GlIndexBuffer>(indexCount * 2, usage, shared_);
}

ProgramPtr GlDevice::CreateProgram(const ProgramSource& source, gw::Error* error) {
  if (!shared_->Use()) {
    if (error) *error = {kE_FAIL, "the GL context is not available"};
    return nullptr;
  }
  // An empty vertex stage uses the fixed-function vertex source. Otherwise the shared prelude is
  // prepended, as it always is for the fragment stage.
  const std::string vertex = source.vertex.empty() ? FixedVertexSource() : VertexPrelude() + source.vertex;
  std::string message;
  const GLuint name = BuildProgram(source.name, vertex, FragmentPrelude() + source.fragment, &message);
  if (!name) {
    if (error) *error = {kE_FAIL, message};
    return nullptr;
  }
  return std::make_shared<GlProgram>(name, shared_);
}

// A null target means the back buffer. Textures that are not render targets, are lost, or were not
// made by this device are refused, and the current target is kept. The viewport follows the new
// target's size.
bool GlDevice::SetRenderTarget(TexturePtr target) {
  if (target && (!target->IsRenderTarget() || target->IsLost() || !dynamic_cast<GlTexture*>(target.get())))
    return false;
  if (!shared_->Use()) return false;
  SetCurrentTarget(std::move(target));
  BindFramebuffer(CurrentFramebuffer());
  glViewport(0, 0, static_cast<GLsizei>(TargetWidth()), static_cast<GLsizei>(TargetHeight()));
  return true;
}

void GlDevice::Clear(uint32_t flags, uint32_t argb, float depth, uint8_t stencil) {
  if (CurrentStatus() != DeviceStatus::Ok || !shared_->Use()) return;
  GLbitfield bits = 0;
  if (flags & kClearTarget) {
    // The colour is ARGB: 0x80FF0000 clears to red 1, green 0, blue 0, alpha 128/255 ≈ 0.502.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearDepth) {
    glClearDepth(std::clamp(depth, 0.0f, 1.0f));
    // glClear writes depth only through an enabled depth mask, so it is forced on and the cached
    // depth state is marked stale.
    glDepthMask(GL_TRUE);
    applied_.valid = false;
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & kClearStencil) {
    glClearStencil(stencil);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  // The framebuffer is bound even when no flags are given, so a zero-flag call only rebinds.
  BindFramebuffer(CurrentFramebuffer());
  if (bits) glClear(bits);
}

bool GlDevice::BeginScene() { return CurrentStatus() == DeviceStatus::Ok && shared_->Use(); }

void GlDevice::EndScene() {}

void GlDevice::Finish() {
  if (CurrentStatus() == DeviceStatus::Ok && shared_->Use()) glFinish();
}

// Returns Lost without drawing when the device is not Ok or the context cannot be made current.
DeviceStatus GlDevice::Present() {
  if (CurrentStatus() != DeviceStatus::Ok) return DeviceStatus::Lost;
  if (!shared_->Use()) return DeviceStatus::Lost;
  uint32_t w = 0, h = 0;
  if (context_->WindowSize(&w, &h)) {
    // The back buffer is stored top row first; the window's framebuffer bottom row first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The destination y range runs from h down to 0, so the blit flips rows; it also scales the
    // back buffer to the window size with linear filtering.
    glBlitFramebuffer(0, 0, static_cast<GLint>(BackBufferWidth()), static_cast<GLint>(BackBufferHeight()), 0,
                      static_cast<GLint>(h), static_cast<GLint>(w), 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    context_->SwapBuffers();
    InvalidateBindings();
    // The blit bound read and draw framebuffers directly, so the cache is cleared and the current
    // target rebound.
    BindFramebuffer(CurrentFramebuffer());
  } else {
    // A headless context has nothing to show; flushing only submits the queued commands.
    glFlush();
  }
  return DeviceStatus::Ok;
}

// Each sampler field gets four bits of the key (minFilter bits 0–3, magFilter 4–7, mipFilter 8–11,
// addressU 12–15, addressV 16–19), so every field's values must fit in four bits. Samplers are
// created once per key and deleted only in the destructor.
GLuint GlDevice::SamplerFor(const SamplerState& s) {
  const uint32_t key = static_cast<uint32_t>(s.minFilter) | static_cast<uint32_t>(s.magFilter) << 4 |
                       static_cast<uint32_t>(s.mipFilter) << 8 | static_cast<uint32_t>(s.addressU) << 12 |
                       static_cast<uint32_t>(s.addressV) << 16;
  auto it = samplers_.find(key);
  if (it != samplers_.end()) return it->second;
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GlMinFilter(s.minFilter, s.mipFilter));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s.magFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s.addressU));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s.addressV));
  samplers_[key] = sampler;
  return sampler;
}

void GlDevice::ApplyFixedState() {
  const DeviceState& s = State();
  if (!applied_.valid || !(applied_.blend == s.blend)) {
    if (s.blend.enable) {
      glEnable(GL_BLEND);
      glBlendFunc(GlBlendFactor(s.blend.src), GlBlendFactor(s.blend.dest));
      glBlendEquation(GlBlendOp(s.blend.op));
    } else {
      glDisable(GL_BLEND);
    }
    applied_.blend = s.blend;
  }
  if (!applied_.valid || !(applied_.depth == s.depth)) {
    if (s.depth.test) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GlCompare(s.depth.func));
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.depth.write ? GL_TRUE : GL_FALSE);
    applied_.depth = s.depth;
  }
  if (!applied_.valid || applied_.cull != s.raster.cull) {
    // Targets are drawn y-mirrored, so a triangle clockwise on screen is counter-clockwise
    // in GL's window coordinates: culling "counter-clockwise on screen" culls GL's CW faces.
    glFrontFace(GL_CCW);
    switch (s.raster.cull) {
      case CullMode::None: glDisable(GL_CULL_FACE); break;
      case CullMode::CounterClockwise:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
      case CullMode::Clockwise:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    }
    applied_.cull = s.raster.cull;
  }
  applied_.valid = true;
}

// Fixed programs are cached by the fragment key derived from the current state. A build failure is
// cached as null, so it is not rebuilt on every draw, and PrepareDraw then drops those draws.
GlProgram* GlDevice::FixedProgram() {
  const std::string key = FixedFragmentKey(State());
  auto it = fixedPrograms_.find(key);
  if (it != fixedPrograms_.end()) return it->second.get();
  std::string error;
  const GLuint name = BuildProgram("fixed-function", FixedVertexSource(), FixedFragmentSource(State()), &error);
  // The generated sources are ours: a failure here is a broken contract, not bad input.
  if (!name) {
    fixedPrograms_[key] = nullptr;
    return nullptr;
  }
  auto program = std::make_unique<GlProgram>(name, shared_);
  GlProgram* raw = program.get();
  fixedPrograms_[key] = std::move(program);
  return raw;
}

bool GlDevice::PrepareDraw(VertexFormat format) {
  if (CurrentStatus() != DeviceStatus::Ok || !shared_->Use()) return false;
  const DeviceState& s = State();
  // A state program that is not a GlProgram yields null, and the draw is dropped.
  GlProgram* program = s.program ? dynamic_cast<GlProgram*>(s.program.get()) : FixedProgram();
  if (!program) return false;
  BindFramebuffer(CurrentFramebuffer());
  ApplyFixedState();
  if (bound_.program != program->Name()) {
    glUseProgram(program->Name());
    bound_.program = program->Name();
  }

  // Built-in uniforms are per-program GL state, so their last uploaded values live on the program
  // itself. The first draw with a program uploads them all.
  const GlProgram::Builtins& loc = program->BuiltinLocations();
  GlProgram::BuiltinValues& last = program->LastBuiltins();
  const bool all = !last.valid;
  last.valid = true;
  // Row-major upload read as column-major: GLSL `M * v` is then the row-vector v × M.
  const bool worldChanged = all || !(last.world == s.world);
  const bool viewChanged = all || !(last.view == s.view);
  const bool projectionChanged = all || !(last.projection == s.projection);
  if (worldChanged || viewChanged || projectionChanged) {
    // Only the projection is combined with ClipFix. last.projection keeps the uncombined matrix,
    // so later comparisons match the state's value.
    const gw::Matrix projection = s.projection * ClipFix();
    auto matrix = [](GLint l, const gw::Matrix& m) {
      if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &m.m[0][0]);
    };
    if (worldChanged) matrix(loc.world, s.world);
    if (viewChanged) matrix(loc.view, s.view);
    if (projectionChanged) matrix(loc.projection, projection);
    // In row-vector order the combined matrix is world, then view, then projection, and it is
    // recomputed whenever any of the three changes.
    if (loc.worldViewProj >= 0) matrix(loc.worldViewProj, s.world * s.view * projection);
    last.world = s.world;
    last.view = s.view;
    last.projection = s.projection;
  }
  const int pretransformed = format.pretransformed ? 1 : 0;
  if (loc.pretransformed >= 0 && (all || last.pretransformed != pretransformed)) {
    glUniform1i(loc.pretransformed, pretransformed);
    last.pretransformed = pretransformed;
  }
  const float tw = static_cast<float>(TargetWidth()), th = static_cast<float>(TargetHeight());
  if (loc.targetSize >= 0 && (all || last.targetWidth != tw || last.targetHeight != th)) {
    glUniform2f(loc.targetSize, tw, th);
    last.targetWidth = tw;
    last.targetHeight = th;
  }
  if (loc.textureFactor >= 0 && (all || last.textureFactor != s.textureFactor)) {
    const uint32_t f = s.textureFactor;
    glUniform4f(loc.textureFactor, ((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                (f >> 24) / 255.0f);
    last.textureFactor = f;
  }
  if (loc.alphaRef >= 0 && (all || last.alphaRef != s.raster.alphaRef)) {
    // The 0–255 reference is scaled to 0–1; for example, 128 becomes about 0.502.
    glUniform1f(loc.alphaRef, s.raster.alphaRef / 255.0f);
    last.alphaRef = s.raster.alphaRef;
  }

  // A custom program gets every texture unit bound; the fixed pipeline binds only stages whose
  // sampler uniform is in use.
  const int units = s.program ? kMaxTextures : kMaxTextureStages;
  for (int i = 0; i < units; ++i) {
    if (!s.program) {
      if (loc.texture[i] < 0) continue;  // stage not in use
      // Each sampler uniform always names its own unit index, so it is set only on a program's
      // first upload.
      if (all) glUniform1i(loc.texture[i], i);
      const auto& m = s.stages[i].bumpMatrix;
      if (loc.bumpMatrix[i] >= 0 && (all || std::memcmp(last.bump[i], m, sizeof m) != 0)) {
        glUniform4f(loc.bumpMatrix[i], m[0][0], m[0][1], m[1][0], m[1][1]);
        std::memcpy(last.bump[i], m, sizeof m);
      }
    }
    glActiveTexture(GL_TEXTURE0 + i);
    const auto* t = dynamic_cast<const GlTexture*>(s.textures[i].get());
    GLuint name = whiteTexture_;  // no texture: sampled as opaque white
    // A lost texture reads as black, and a missing one as white.
    if (t) name = t->IsLost() ? blackTexture_ : t->Name();
    // A target cannot be sampled while it is drawn into.
    if (t && t == RenderTarget().get()) name = blackTexture_;
    glBindTexture(GL_TEXTURE_2D, name);
    glBindSampler(i, SamplerFor(s.samplers[i]));
  }
  if (s.program) program->UploadValues(false);
  return true;
}

// The cache key is buffer serial, layout and base offset. Serial 0, used for the stream buffer,
// never matches, so those draws always rebind. The base offset is passed as a pointer offset into
// the buffer bound to GL_ARRAY_BUFFER.
void GlDevice::BindAttributes(VertexFormat format, size_t baseOffset, uint64_t serial) {
  // The attribute arrays still point into this buffer with this layout: nothing to do.
  if (serial != 0 && serial == bound_.vertexSerial && format == bound_.format && baseOffset == bound_.offset) return;
  bound_.vertexSerial = serial;
  bound_.format = format;
  bound_.offset = baseOffset;
  const GLsizei stride = static_cast<GLsizei>(format.Stride());
  auto at = [&](uint32_t offset) { return reinterpret_cast<const void*>(baseOffset + offset); };
  glEnableVertexAttribArray(kAttrPosition);
  // Pretransformed positions carry four floats; the others carry three.
  glVertexAttribPointer(kAttrPosition, format.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
  if (format.normal) {
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride, at(format.NormalOffset()));
  } else {
    glDisableVertexAttribArray(kAttrNormal);
    // Disabled arrays give every vertex the same constant: normal (0, 0, 1), white colour, and
    // texture coordinates (0, 0).
    glVertexAttrib3f(kAttrNormal, 0, 0, 1);
  }
  if (format.diffuse) {
    // 0xAARRGGBB little-endian is B, G, R, A in memory.
    glEnableVertexAttribArray(kAttrColor);
    // Passing GL_BGRA as the size makes GL reorder the bytes to R, G, B, A; GL accepts it only
    // with normalized unsigned bytes.
    glVertexAttribPointer(kAttrColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(format.DiffuseOffset()));
  } else {
    glDisableVertexAttribArray(kAttrColor);
    glVertexAttrib4f(kAttrColor, 1, 1, 1, 1);
  }
  for (int i = 0; i < 4; ++i) {
    const GLuint slot = kAttrTexCoord0 + static_cast<GLuint>(i);
    if (i < format.texCoordSets) {
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, 2, GL_FLOAT, GL_FALSE, stride, at(format.TexCoordOffset(i)));
    } else {
      glDisableVertexAttribArray(slot);
      glVertexAttrib2f(slot, 0, 0);
    }
  }
}

// Bad calls are dropped silently. The last vertex must lie inside the buffer: offset 0, start 10,
// 6 vertices and stride 24 need at least 384 bytes.
void GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  auto* vb = dynamic_cast<GlVertexBuffer*>(VertexSource().get());
  const VertexFormat f = VertexSourceFormat();
  const size_t count = VertexCountFor(type, primitiveCount);
  if (!vb || count == 0 || vb->IsLocked() || f.texCoordSets > 4) return;
  const size_t end = VertexSourceOffset() + (size_t{startVertex} + count) * f.Stride();
  if (end > vb->Size() || !PrepareDraw(f)) return;
  vb->Bind();
  BindAttributes(f, VertexSourceOffset(), vb->Serial());
  glDrawArrays(GlPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
}

void GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                                    uint32_t primitiveCount) {
  auto* vb = dynamic_cast<GlVertexBuffer*>(VertexSource().get());
  auto* ib = dynamic_cast<GlIndexBuffer*>(Indices().get());
  const VertexFormat f = VertexSourceFormat();
  const size_t count = VertexCountFor(type, primitiveCount);
  if (!vb || !ib || count == 0 || vb->IsLocked() || ib->IsLocked() || f.texCoordSets > 4) return;
  // Both the index range and the vertex offset are checked before the subtraction below, so it
  // cannot wrap.
  if (size_t{startIndex} + count > ib->IndexCount() || VertexSourceOffset() > vb->Size()) return;
  // Every index must name a vertex inside the buffer: GL does not check.
  const size_t vertexCount = (vb->Size() - VertexSourceOffset()) / f.Stride();
  // Indices are read from the buffer's CPU copy to find their range. baseVertex −2 with a smallest
  // index of 1 gives −1, and the draw is refused.
  const auto* indices = reinterpret_cast<const uint16_t*>(ib->Bytes().data()) + startIndex;
  uint16_t lo = 0xFFFF, hi = 0;
  for (size_t i = 0; i < count; ++i) {
    lo = std::min(lo, indices[i]);
    hi = std::max(hi, indices[i]);
  }
  if (int64_t{baseVertex} + lo < 0 || int64_t{baseVertex} + hi >= static_cast<int64_t>(vertexCount)) return;
  if (!PrepareDraw(f)) return;
  vb->Bind();
  BindAttributes(f, VertexSourceOffset(), vb->Serial());
  ib->Bind();
  glDrawElementsBaseVertex(GlPrimitive(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(size_t{startIndex} * 2), baseVertex);
}

// The caller's vertices are copied into the one stream buffer on every call, so vertices must hold
// count × Stride() bytes. Serial 0 makes BindAttributes repoint the arrays every time.
void GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               VertexFormat format) {
  const size_t count = VertexCountFor(type, primitiveCount);
  if (!vertices || count == 0 || format.texCoordSets > 4 || !PrepareDraw(format)) return;
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * format.Stride()), vertices, GL_STREAM_DRAW);
  BindAttributes(format, 0, 0);
  glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(count));
}

// A null target reads the back buffer. out is resized to width × height × 4 bytes of RGBA; for
// example, 640 × 480 gives 1,228,800.
bool GlDevice::ReadPixels(const TexturePtr& target, Pixels* out) {
  if (!out || !shared_->Use()) return false;
  GLuint framebuffer = backFramebuffer_;
  uint32_t w = BackBufferWidth(), h = BackBufferHeight();
  if (target) {
    const auto* t = dynamic_cast<const GlTexture*>(target.get());
    if (!t || !target->IsRenderTarget() || target->IsLost()) return false;
    framebuffer = t->Framebuffer();
    w = target->Width();
    h = target->Height();
  }
  out->width = w;
  out->height = h;
  out->rgba.resize(size_t{w} * h * 4);
  // The read framebuffer is bound directly, so the cache is cleared and the current target rebound
  // afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Row 0 of every target is its top row, so the rows come out in reading order.
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, out->rgba.data());
  InvalidateBindings();
  BindFramebuffer(CurrentFramebuffer());
  return true;
}

// Reads one level in the texture's own format. The size is the level's width × height × bytes per
// texel, and levels beyond the texture's count are refused.
bool GlDevice::ReadTexture(const TexturePtr& texture, uint32_t level, std::vector<uint8_t>* out) {
  const auto* t = dynamic_cast<const GlTexture*>(texture.get());
  if (!t || !out || t->IsLost() || level >= t->Levels() || !shared_->Use()) return false;
  const GlFormat f = GlFormatFor(t->Format());
  out->resize(size_t{t->LevelWidth(level)} * t->LevelHeight(level) * BytesPerTexel(t->Format()));
  glBindTexture(GL_TEXTURE_2D, t->Name());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows come back in storage order, which is top row first for every texture.
  glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), f.format, f.type, out->data());
  return true;
}

bool GlDevice::CopyTexture(const TexturePtr& source, const TexturePtr& dest) {
  auto* from = dynamic_cast<GlTexture*>(source.get());
  auto* to = dynamic_cast<GlTexture*>(dest.get());
  // The destination needs four-byte texels, and a texture cannot be copied onto itself.
  if (!from || !to || from == to || from->IsLost() || to->IsLost() || BytesPerTexel(to->Format()) != 4 ||
      CurrentStatus() != DeviceStatus::Ok || !shared_->Use())
    return false;
  // The program is built on first use. If the build fails, this call returns false and the next
  // call tries again.
  if (!copyProgram_) {
    // A triangle covering the target; each pixel samples the source at its own position, so
    // row 0 (the top) of the destination takes the top of the source.
    const std::string vertex = R"(#version 330 core
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
})";
    const std::string fragment = R"(#version 330 core
uniform sampler2D gw_Source;
uniform vec2 gw_DestSize;
out vec4 gw_FragColor;
void main() { gw_FragColor = texture(gw_Source, gl_FragCoord.xy / gw_DestSize); })";
    std::string error;
    const GLuint name = BuildProgram("copy", vertex, fragment, &error);
    if (!name) return false;
    copyProgram_ = std::make_unique<GlProgram>(name, shared_);
  }
  GLuint framebuffer = to->Framebuffer();
  GLuint temporary = 0;
  // A texture without its own framebuffer gets a temporary one on level 0, deleted after the draw.
  if (!framebuffer) {
    glGenFramebuffers(1, &temporary);
    glBindFramebuffer(GL_FRAMEBUFFER, temporary);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to->Name(), 0);
    framebuffer = temporary;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, static_cast<GLsizei>(to->Width()), static_cast<GLsizei>(to->Height()));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Blend, depth and cull were changed directly, so the cached fixed state is marked stale for
    // the next draw.
    applied_.valid = false;
    glUseProgram(copyProgram_->Name());
    glUniform1i(copyProgram_->Location("gw_Source"), 0);
    glUniform2f(copyProgram_->Location("gw_DestSize"), float(to->Width()), float(to->Height()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from->Name());
    glBindSampler(0, SamplerFor(SamplerState::LinearClamp()));
    // All attribute arrays are disabled, because the copy shader reads none and stale pointers
    // must not be fetched.
    for (GLuint slot = 0; slot < kAttrTexCoord0 + 4; ++slot) glDisableVertexAttribArray(slot);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (temporary) glDeleteFramebuffers(1, &temporary);
  InvalidateBindings();
  BindFramebuffer(CurrentFramebuffer());
  glViewport(0, 0, static_cast<GLsizei>(TargetWidth()), static_cast<GLsizei>(TargetHeight()));
  // Only level 0 was drawn, so a multi-level destination regenerates its other levels from it.
  if (complete && to->Levels() > 1) to->GenerateMips();
  return complete;
}

// Releases every render target and forgets them, so all must be recreated. The window's size
// overrides the arguments, and zero keeps the current size. The back buffer is rebuilt only when
// its size changes.
DeviceStatus GlDevice::Reset(uint32_t width, uint32_t height) {
  if (!shared_->Use()) return DeviceStatus::NeedsReset;
  for (auto& weak : targets_)
    if (auto t = weak.lock()) t->Release();
  targets_.clear();
  uint32_t ww = 0, wh = 0;
  if (context_->WindowSize(&ww, &wh)) {
    width = ww;
    height = wh;
  }
  if (width == 0 || height == 0) {
    width = BackBufferWidth();
    height = BackBufferHeight();
  }
  SetCurrentTarget(nullptr);
  if (width != BackBufferWidth() || height != BackBufferHeight()) {
    std::string error;
    if (!CreateBackBuffer(width, height, &error)) {
      // Nothing to draw into: the caller may retry the reset (with another size).
      if (!backFramebuffer_) SetStatus(DeviceStatus::NeedsReset);
      return DeviceStatus::NeedsReset;
    }
  }
  // State, vertex source and indices return to their defaults, and bindings, viewport and fixed
  // state are redone against the back buffer before the status becomes Ok.
  ResetState();
  SetVertexSource(nullptr, {});
  SetIndices(nullptr);
  InvalidateBindings();
  BindFramebuffer(backFramebuffer_);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  applied_.valid = false;
  SetStatus(DeviceStatus::Ok);
  return DeviceStatus::Ok;
}

}  // namespace gw::gfx::gl
