#pragma once
// Shared by the GL backend's sources only: GL headers and the backend's resource classes.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>

#include "platform/gfx/gl/gl_context.h"
#include "platform/gfx/resources.h"
#include "platform/math/math3d.h"

namespace gw::gfx::gl {

// What resources need of their device after creation: a way to make its context current
// before freeing GL objects, and whether the device still exists.
struct SharedContext {
  GlContext* context = nullptr;
  bool alive = true;
  // Makes this context current unless it already is (several devices may exist).
  bool Use();
};
using SharedContextPtr = std::shared_ptr<SharedContext>;

struct GlFormat {
  GLenum internal, format, type;
  GLint swizzle[4];
};
GlFormat GlFormatFor(TextureFormat format);

class GlTexture final : public Texture {
 public:
  GlTexture(const TextureDesc& desc, SharedContextPtr shared);
  ~GlTexture() override;
  bool Update(uint32_t level, const TextureLevelData& data) override;
  void GenerateMips() override;

  // False when GL could not create the objects (render targets: an incomplete framebuffer).
  bool Create(std::string* error);
  // Frees the GL objects of a render target on a device reset.
  void Release();
  GLuint Name() const { return texture_; }
  GLuint Framebuffer() const { return framebuffer_; }

 private:
  SharedContextPtr shared_;
  GLuint texture_ = 0, framebuffer_ = 0, depth_ = 0;
};

class GlBuffer {
 public:
  GlBuffer(GLenum target, SharedContextPtr shared);
  ~GlBuffer();
  // Binds the buffer and hands it the CPU bytes that changed since the last call.
  void Sync(Buffer& buffer, size_t& dirtyBegin, size_t& dirtyEnd);
  // Never reused, unlike GL names: identifies the buffer in the device's binding cache.
  uint64_t Serial() const { return serial_; }

 private:
  GLenum target_;
  uint64_t serial_;
  SharedContextPtr shared_;
  GLuint name_ = 0;
  size_t allocated_ = 0;
};

class GlVertexBuffer final : public VertexBuffer {
 public:
  GlVertexBuffer(size_t size, BufferUsage usage, SharedContextPtr shared)
      : VertexBuffer(size, usage), gl_(GL_ARRAY_BUFFER, std::move(shared)) {}
  void Bind() { gl_.Sync(*this, dirtyBegin_, dirtyEnd_); }
  uint64_t Serial() const { return gl_.Serial(); }

 private:
  GlBuffer gl_;
};

class GlIndexBuffer final : public IndexBuffer {
 public:
  GlIndexBuffer(size_t size, BufferUsage usage, SharedContextPtr shared)
      : IndexBuffer(size, usage), gl_(GL_ELEMENT_ARRAY_BUFFER, std::move(shared)) {}
  void Bind() { gl_.Sync(*this, dirtyBegin_, dirtyEnd_); }

 private:
  GlBuffer gl_;
};

// A linked GL program with the locations of the uniforms it declares.
class GlProgram final : public Program {
 public:
  GlProgram(GLuint name, SharedContextPtr shared);
  ~GlProgram() override;
  bool HasUniform(std::string_view name) const override;
  GLuint Name() const { return name_; }
  // Location of a uniform, −1 when not declared.
  GLint Location(std::string_view name) const;
  // Uploads the values set since the last upload (all of them after `force`).
  void UploadValues(bool force);

  // Locations of the uniforms the device itself feeds (−1 where unused), looked up once.
  struct Builtins {
    GLint world, view, projection, worldViewProj, pretransformed, targetSize, textureFactor, alphaRef;
    GLint texture[kMaxTextures];
    GLint bumpMatrix[kMaxTextureStages];
  };
  const Builtins& BuiltinLocations() const { return builtins_; }

  // The device-fed values last uploaded to this program, so unchanged ones are skipped.
  struct BuiltinValues {
    bool valid = false;
    gw::Matrix world, view, projection;
    int pretransformed = -1;
    float targetWidth = -1, targetHeight = -1;
    uint32_t textureFactor = 0;
    uint8_t alphaRef = 0;
    float bump[kMaxTextureStages][2][2] = {};
  };
  BuiltinValues& LastBuiltins() { return last_; }

 private:
  GLuint name_;
  SharedContextPtr shared_;
  struct Uniform {
    GLint location;
    GLenum type;
    GLint size;  // array length
  };
  std::map<std::string, Uniform, std::less<>> uniforms_;
  Builtins builtins_{};
  BuiltinValues last_;
};

// Attribute slots shared by every program (fixed-function and custom).
enum AttributeSlot : GLuint {
  kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrTexCoord0 = 3,  // … 3 + 3
};

// GLSL sources of the fixed-function pipeline and of custom programs.
std::string VertexPrelude();
std::string FixedVertexSource();
std::string FragmentPrelude();
// The fixed-function fragment stage for a combination of texture stages and alpha test.
std::string FixedFragmentSource(const DeviceState& state);
// A key that differs whenever FixedFragmentSource would.
std::string FixedFragmentKey(const DeviceState& state);

// Compiles and links; 0 with the log in `error` on failure.
GLuint BuildProgram(const std::string& name, const std::string& vertex, const std::string& fragment,
                    std::string* error);

}  // namespace gw::gfx::gl
