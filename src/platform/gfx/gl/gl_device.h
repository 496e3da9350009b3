#pragma once
// The OpenGL 3.3 core device: the fixed-function pipeline emulated with generated programs
// (cached per texture-stage combination), custom programs for effects, and every target —
// the back buffer too — an offscreen framebuffer stored top row first. Rendering into them
// uses a y-mirrored projection (and mirrored winding), so v = 0 is the top row of every
// texture and target; a window device shows the back buffer with a mirrored blit.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_internal.h"

namespace gw::gfx::gl {

class GlDevice final : public Device {
 public:
  // Takes the context (made current here). A window context sizes the back buffer from its
  // window when width or height is 0. Null with `error` filled when GL 3.3 is missing or the
  // back buffer cannot be made.
  static std::unique_ptr<GlDevice> Create(std::unique_ptr<GlContext> context, uint32_t width, uint32_t height,
                                          gw::Error* error);
  ~GlDevice() override;

  TexturePtr CreateTexture(const TextureDesc& desc, std::span<const TextureLevelData> levels, bool generateMips,
                           gw::Error* error) override;
  VertexBufferPtr CreateVertexBuffer(size_t bytes, BufferUsage usage) override;
  IndexBufferPtr CreateIndexBuffer(size_t indexCount, BufferUsage usage) override;
  ProgramPtr CreateProgram(const ProgramSource& source, gw::Error* error) override;
  uint32_t MaxTextureSize() const override { return maxTextureSize_; }

  bool SetRenderTarget(TexturePtr target) override;
  void Clear(uint32_t flags, uint32_t argb, float depth = 1.0f, uint8_t stencil = 0) override;
  bool BeginScene() override;
  void EndScene() override;
  DeviceStatus Present() override;
  void Finish() override;
  void DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
  void DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                            uint32_t primitiveCount) override;
  void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                       VertexFormat format) override;
  bool ReadPixels(const TexturePtr& target, Pixels* out) override;
  bool ReadTexture(const TexturePtr& texture, uint32_t level, std::vector<uint8_t>* out) override;
  bool CopyTexture(const TexturePtr& source, const TexturePtr& dest) override;
  DeviceStatus Reset(uint32_t width = 0, uint32_t height = 0) override;

  // Number of fixed-function programs built so far (one per stage combination used).
  size_t FixedProgramCount() const { return fixedPrograms_.size(); }

 private:
  explicit GlDevice(std::unique_ptr<GlContext> context);
  bool Init(uint32_t width, uint32_t height, std::string* error);
  bool CreateBackBuffer(uint32_t width, uint32_t height, std::string* error);
  void DestroyBackBuffer();
  GLuint CurrentFramebuffer() const;
  // Applies state and binds the program and textures for a draw; false when nothing may be
  // drawn (lost device, a program that failed to build).
  bool PrepareDraw(VertexFormat format);
  // `serial` names the vertex buffer (0: the stream buffer of DrawPrimitiveUP, never cached).
  void BindAttributes(VertexFormat format, size_t baseOffset, uint64_t serial);
  GlProgram* FixedProgram();
  void ApplyFixedState();
  GLuint SamplerFor(const SamplerState& s);

  std::unique_ptr<GlContext> context_;
  SharedContextPtr shared_;
  uint32_t maxTextureSize_ = 0;
  GLuint vao_ = 0, streamBuffer_ = 0;
  GLuint backFramebuffer_ = 0, backColor_ = 0, backDepth_ = 0;
  GLuint whiteTexture_ = 0, blackTexture_ = 0;
  std::map<std::string, std::unique_ptr<GlProgram>> fixedPrograms_;
  std::unique_ptr<GlProgram> copyProgram_;  // CopyTexture's scaling pass
  std::map<uint32_t, GLuint> samplers_;
  std::vector<std::weak_ptr<GlTexture>> targets_;

  void BindFramebuffer(GLuint framebuffer);
  // Forgets the cached bindings after GL calls outside the draw path.
  void InvalidateBindings() { bound_ = {}; }

  // Bindings the draw path last made, to skip redundant calls.
  struct Bound {
    GLuint framebuffer = ~0u;
    GLuint program = ~0u;
    uint64_t vertexSerial = 0;  // 0: none (or the stream buffer)
    VertexFormat format{};
    size_t offset = 0;
  } bound_;

  // What GL currently has, to skip redundant calls.
  struct Applied {
    bool valid = false;
    BlendState blend;
    DepthState depth;
    CullMode cull = CullMode::None;
  } applied_;
};

}  // namespace gw::gfx::gl
