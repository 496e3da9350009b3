// GL objects behind textures, buffers and programs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/stop_request.h"
#include "platform/gfx/gl/gl_internal.h"

namespace gw::gfx {

namespace {
// GL names made and not yet deleted (or gone with their context), over every device.
size_t g_liveTextures = 0;
// Raised in GlBuffer::Sync when a GL name is first generated and lowered in ~GlBuffer, even when
// the context could no longer be made current to delete it.
size_t g_liveBuffers = 0;
}  // namespace

// Plain reads of the counters; the texture count moves in GlTexture::Create and
// GlTexture::Release.
size_t LiveGlTextureCount() { return g_liveTextures; }
size_t LiveGlBufferCount() { return g_liveBuffers; }

}  // namespace gw::gfx

namespace gw::gfx::gl {

// Fails once the device has cleared `alive` or when there is no context; MakeCurrent is only
// called when this context is not already current.
bool SharedContext::Use() {
  if (!alive || !context) return false;
  return context->IsCurrent() || context->MakeCurrent();
}

// Pairs GL storage with a swizzle that restores each format's meaning at sampling: L8 spreads red
// over rgb with alpha 1, A8 puts red into alpha over black, X8R8G8B8 forces alpha to 1, and V8U8
// keeps signed du, dv in red and green.
GlFormat GlFormatFor(TextureFormat format) {
  switch (format) {
    case TextureFormat::A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case TextureFormat::X8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    case TextureFormat::R8G8B8A8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case TextureFormat::L8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
    case TextureFormat::A8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
    case TextureFormat::V8U8: return {GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
  }
  // A value outside the switch falls back to the A8R8G8B8 layout.
  return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
}

GlTexture::GlTexture(const TextureDesc& desc, SharedContextPtr shared) : Texture(desc), shared_(std::move(shared)) {}

// Destruction and a device reset share one path through Release.
GlTexture::~GlTexture() { Release(); }

void GlTexture::Release() {
  // GL ignores deleting name 0, so a texture without framebuffer or depth passes zeros; when the
  // context cannot be made current the names are only forgotten.
  if ((texture_ || framebuffer_ || depth_) && shared_->Use()) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &texture_);
  }
  // The count drops even when nothing was deleted, since a dead context took its objects with it.
  if (texture_) --g_liveTextures;
  texture_ = framebuffer_ = depth_ = 0;
  // Zeroed names make a second Release, such as a reset followed by the destructor, change nothing
  // beyond marking the target lost again.
  if (IsRenderTarget()) MarkLost();
}

// Calls GL without shared_->Use(), so the device's context must already be current.
bool GlTexture::Create(std::string* error) {
  const GlFormat f = GlFormatFor(Format());
  glGenTextures(1, &texture_);
  // Counted as soon as a name exists, so a failed Create still leaves Release to balance the
  // count.
  if (texture_) ++g_liveTextures;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // MAX_LEVEL = Levels() − 1 keeps the texture complete with exactly the levels allocated below: a
  // 256×256 texture with 3 levels samples 256, 128 and 64 and never looks for 32.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(Levels()) - 1);
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
  for (uint32_t level = 0; level < Levels(); ++level)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(f.internal),
                 static_cast<GLsizei>(LevelWidth(level)), static_cast<GLsizei>(LevelHeight(level)), 0, f.format,
                 f.type, nullptr);
  // Only out-of-memory fails here; the names already made stay for Release to delete.
  if (glGetError() == GL_OUT_OF_MEMORY) {
    *error = "out of video memory";
    return false;
  }
  if (!IsRenderTarget()) return true;

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (Desc().depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(Width()),
                          static_cast<GLsizei>(Height()));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  // A rejected framebuffer fails Create with the numeric status in the message.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    *error = "render target cannot be drawn into (framebuffer status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

// Render targets are filled only by drawing. A rowPitch of 0 means tightly packed rows.
bool GlTexture::Update(uint32_t level, const TextureLevelData& data) {
  if (IsLost() || IsRenderTarget() || level >= Levels() || !data.pixels || !shared_->Use()) return false;
  const GlFormat f = GlFormatFor(Format());
  const uint32_t bpp = BytesPerTexel(Format());
  const uint32_t w = LevelWidth(level), h = LevelHeight(level);
  const uint32_t pitch = data.rowPitch ? data.rowPitch : w * bpp;
  // A pitch shorter than one row of texels is rejected.
  if (pitch < w * bpp) return false;
  const void* pixels = data.pixels;
  std::vector<uint8_t> packed;
  // ROW_LENGTH counts texels, so for w = 10, bpp = 4 and pitch 42 each row's 40 bytes are copied
  // into a tight 400-byte-per-10-rows... buffer of w·h·bpp bytes instead.
  if (pitch % bpp != 0) {  // GL wants the pitch in whole texels: repack
    packed.resize(size_t{w} * h * bpp);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(&packed[size_t{y} * w * bpp], static_cast<const uint8_t*>(data.pixels) + size_t{y} * pitch,
                  size_t{w} * bpp);
    pixels = packed.data();
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows of one- and two-byte formats need not end on a 4-byte boundary.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row length pitch/bpp lets GL skip each row's padding in the caller's data; repacked rows are
  // tight, so 0 (row length = width).
  glPixelStorei(GL_UNPACK_ROW_LENGTH, packed.empty() ? static_cast<GLint>(pitch / bpp) : 0);
  // A large picture goes up in strips of about 8 MB: between them a saver that is to end
  // (a key, a termination request) stops waiting for the rest.
  const size_t rowBytes = packed.empty() ? pitch : size_t{w} * bpp;
  // A 4096-wide BGRA level has 16384-byte rows, so 8 MiB / 16384 = 512 rows go up per call; a row
  // over 8 MiB still makes a strip of one.
  const uint32_t strip = static_cast<uint32_t>(std::max<size_t>(1, (size_t{8} << 20) / std::max<size_t>(rowBytes, 1)));
  for (uint32_t y = 0; y < h; y += strip) {
    // Never checked before the first strip; after a stop the remaining rows keep their unset
    // storage and the call still returns true.
    if (y > 0 && gw::CheckStop()) break;
    const uint32_t rows = std::min(strip, h - y);
    // Offset y·rowBytes steps over whole source rows, matching the row length set above.
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, static_cast<GLint>(y), static_cast<GLsizei>(w),
                    static_cast<GLsizei>(rows), f.format, f.type, static_cast<const uint8_t*>(pixels) + y * rowBytes);
  }
  // Row length goes back to 0; the unpack alignment stays 1.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// Single-level textures are left alone; otherwise GL rebuilds levels 1 up to MAX_LEVEL from level
// 0.
void GlTexture::GenerateMips() {
  if (IsLost() || Levels() < 2 || !shared_->Use()) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glGenerateMipmap(GL_TEXTURE_2D);
}

// Serials come from a process-wide counter starting at 1, so 0 stays free for the device's "none
// or stream buffer" binding.
GlBuffer::GlBuffer(GLenum target, SharedContextPtr shared) : target_(target), shared_(std::move(shared)) {
  static uint64_t next = 0;
  serial_ = ++next;
}

// The live count drops even when the dead context already took the buffer.
GlBuffer::~GlBuffer() {
  if (name_ && shared_->Use()) glDeleteBuffers(1, &name_);
  if (name_) --g_liveBuffers;
}

// Needs the context current: the name is made lazily here. A size change reallocates with the full
// contents; at the same size only [dirtyBegin, dirtyEnd) is sent, e.g. 64…128 of a 1024-byte
// buffer sends 64 bytes at offset 64.
void GlBuffer::Sync(Buffer& buffer, size_t& dirtyBegin, size_t& dirtyEnd) {
  if (!name_) {
    glGenBuffers(1, &name_);
    if (name_) ++g_liveBuffers;
  }
  glBindBuffer(target_, name_);
  const auto bytes = buffer.Bytes();
  const GLenum usage = buffer.Usage() == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Also covers the first call, since allocated_ starts at 0 (an empty buffer allocates nothing).
  if (allocated_ != bytes.size()) {
    glBufferData(target_, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), usage);
    allocated_ = bytes.size();
  } else if (dirtyEnd > dirtyBegin) {
    if (dirtyBegin == 0 && dirtyEnd == bytes.size())  // whole rewrite: let the driver orphan
      glBufferData(target_, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), usage);
    else
      glBufferSubData(target_, static_cast<GLintptr>(dirtyBegin), static_cast<GLsizeiptr>(dirtyEnd - dirtyBegin),
                      bytes.data() + dirtyBegin);
  }
  // Clearing the caller's range means the next Sync sends nothing unless the buffer is written
  // again.
  dirtyBegin = dirtyEnd = 0;
}

// Takes ownership of a linked program; GL reports an array as "name[0]", which is stored under
// "name" with its length in size.
GlProgram::GlProgram(GLuint name, SharedContextPtr shared) : name_(name), shared_(std::move(shared)) {
  GLint count = 0;
  glGetProgramiv(name_, GL_ACTIVE_UNIFORMS, &count);
  char text[256];
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    GLsizei length = 0;
    // Longer names come back cut to the 256-byte buffer.
    glGetActiveUniform(name_, static_cast<GLuint>(i), sizeof text, &length, &size, &type, text);
    std::string uniform(text, static_cast<size_t>(length));
    if (auto bracket = uniform.find('['); bracket != std::string::npos) uniform.resize(bracket);
    uniforms_[uniform] = {glGetUniformLocation(name_, uniform.c_str()), type, size};
  }
  // Builtins the program does not declare get −1 so the device can skip feeding them.
  builtins_.world = Location("gw_World");
  builtins_.view = Location("gw_View");
  builtins_.projection = Location("gw_Projection");
  builtins_.worldViewProj = Location("gw_WorldViewProj");
  builtins_.pretransformed = Location("gw_Pretransformed");
  builtins_.targetSize = Location("gw_TargetSize");
  builtins_.textureFactor = Location("gw_TextureFactor");
  builtins_.alphaRef = Location("gw_AlphaRef");
  for (int i = 0; i < kMaxTextures; ++i) builtins_.texture[i] = Location("gw_Texture" + std::to_string(i));
  for (int i = 0; i < kMaxTextureStages; ++i)
    builtins_.bumpMatrix[i] = Location("gw_BumpMatrix" + std::to_string(i));
}

// Deleted only while its context can still be made current.
GlProgram::~GlProgram() {
  if (shared_->Use()) glDeleteProgram(name_);
}

bool GlProgram::HasUniform(std::string_view name) const { return uniforms_.find(name) != uniforms_.end(); }

GLint GlProgram::Location(std::string_view name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? -1 : it->second.location;
}

// glUniform* writes to the program in use, so this program must be bound first.
void GlProgram::UploadValues(bool force) {
  for (Value& v : MutableValues()) {
    if (!v.dirty && !force) continue;
    // Cleared before the lookup, so a name the program lacks is not retried at each upload.
    v.dirty = false;
    auto it = uniforms_.find(v.name);
    if (it == uniforms_.end() || it->second.location < 0) continue;
    // The declared type decides how a float list lands (vector, matrix, array).
    const GLint loc = it->second.location, size = it->second.size;
    const GLenum type = it->second.type;
    if (v.isInt) {
      // Integer values are clipped to the declared array length.
      glUniform1iv(loc, static_cast<GLsizei>(std::min<size_t>(v.ints.size(), size_t(size))), v.ints.data());
      continue;
    }
    const float* f = v.floats.data();
    const auto n = v.floats.size();
    // Whole elements only, clipped to the array length: 10 floats into a vec4[4] send 2 vectors
    // and drop the last 2 floats; 48 floats into one mat4 send 1.
    auto count = [&](size_t per) { return static_cast<GLsizei>(std::min<size_t>(n / per, size_t(size))); };
    switch (type) {
      case GL_FLOAT: glUniform1fv(loc, count(1), f); break;
      case GL_FLOAT_VEC2: glUniform2fv(loc, count(2), f); break;
      case GL_FLOAT_VEC3: glUniform3fv(loc, count(3), f); break;
      case GL_FLOAT_VEC4: glUniform4fv(loc, count(4), f); break;
      // GL_FALSE: the floats are taken as column-major.
      case GL_FLOAT_MAT4: glUniformMatrix4fv(loc, count(16), GL_FALSE, f); break;
      case GL_FLOAT_MAT3: glUniformMatrix3fv(loc, count(9), GL_FALSE, f); break;
      case GL_FLOAT_MAT2: glUniformMatrix2fv(loc, count(4), GL_FALSE, f); break;
      // Other declared types get nothing from float values.
      default: break;
    }
  }
}

}  // namespace gw::gfx::gl
