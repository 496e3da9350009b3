#pragma once
// The graphics device through which everything is drawn: one per render unit.
//
// State is plain values kept here (see state.h) and applied by the backend when a draw needs
// it, so setting state costs nothing and a saved DeviceState restores exactly. Drawing,
// targets, scenes and resources are the backend's (the GL device, or the recording device
// used by tests).
//
// Coordinates: the projection maps to a target whose (0, 0) is the top-left corner, y down;
// pixel (x, y) covers [x, x + 1) × [y, y + 1), so a quad from 0 to w covers exactly w pixels
// and shows a w-texel texture one texel per pixel (no half-pixel offset to correct for).
// Texture coordinate v = 0 is the top row of every texture and render target. Vertex colours
// are 0xAARRGGBB. Matrices are row-vector (p × M); the fixed-function transform is
// world × view × projection.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/state.h"
#include "platform/gfx/vertex_format.h"

namespace gw::gfx {

// The device's standing, as the frame loop polls it.
enum class DeviceStatus : uint8_t {
  Ok,
  Lost,        // not drawable now; poll again later
  NeedsReset,  // call Reset, then re-create render targets and re-apply state
};

enum ClearFlags : uint32_t { kClearTarget = 1, kClearDepth = 2, kClearStencil = 4 };

// RGBA8 pixels read back from a target: row 0 is the top row.
struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4, memory order R, G, B, A

  const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

class Device {
 public:
  Device() = default;
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // --- State (kept here, applied at the next draw) ---
  void SetTransform(TransformKind kind, const gw::Matrix& m);
  const gw::Matrix& GetTransform(TransformKind kind) const;
  void SetBlend(const BlendState& s) { state_.blend = s; }
  void SetDepth(const DepthState& s) { state_.depth = s; }
  void SetRaster(const RasterState& s) { state_.raster = s; }
  void SetTextureFactor(uint32_t argb) { state_.textureFactor = argb; }
  // Out-of-range stage numbers are ignored.
  void SetSampler(int stage, const SamplerState& s);
  void SetTextureStage(int stage, const TextureStageState& s);
  void SetTexture(int stage, TexturePtr texture);
  // A custom program replaces the texture stages (and, with a vertex stage of its own, the
  // fixed-function transform) until it is set back to null.
  void SetProgram(ProgramPtr program) { state_.program = std::move(program); }

  const DeviceState& State() const { return state_; }
  // Replaces all state at once (restoring a saved DeviceState around an effect).
  void SetState(const DeviceState& s) { state_ = s; }
  // Back to the defaults of a fresh device (what Reset does too).
  void ResetState() { state_ = DeviceState{}; }

  // Geometry to draw from. The format tells the layout; `offset` is in bytes.
  void SetVertexSource(VertexBufferPtr buffer, VertexFormat format, uint32_t offset = 0);
  void SetIndices(IndexBufferPtr buffer) { indices_ = std::move(buffer); }
  const VertexBufferPtr& VertexSource() const { return vertices_; }
  VertexFormat VertexSourceFormat() const { return vertexFormat_; }
  const IndexBufferPtr& Indices() const { return indices_; }

  // --- Resources ---
  // Creates a texture; `levels` holds pixels for level 0… (as many as given, the rest are
  // generated when `generateMips` is set, else left undefined). Render targets take no
  // pixels. Null with `error` filled on bad sizes (0, or above MaxTextureSize()), a lost
  // device (render targets only) or an exhausted device.
  virtual TexturePtr CreateTexture(const TextureDesc& desc, std::span<const TextureLevelData> levels,
                                   bool generateMips, gw::Error* error) = 0;
  TexturePtr CreateRenderTarget(uint32_t width, uint32_t height, gw::Error* error,
                                TextureFormat format = TextureFormat::A8R8G8B8, bool depth = false);
  // Buffers of up to kMaxBufferBytes; null for larger ones.
  static constexpr size_t kMaxBufferBytes = size_t{256} << 20;
  virtual VertexBufferPtr CreateVertexBuffer(size_t bytes, BufferUsage usage) = 0;
  virtual IndexBufferPtr CreateIndexBuffer(size_t indexCount, BufferUsage usage) = 0;
  // Compiles and links a custom program; null with the compile or link log in `error`.
  virtual ProgramPtr CreateProgram(const ProgramSource& source, gw::Error* error) = 0;
  virtual uint32_t MaxTextureSize() const = 0;

  // --- Targets and frames ---
  uint32_t BackBufferWidth() const { return backWidth_; }
  uint32_t BackBufferHeight() const { return backHeight_; }
  // Null selects the back buffer. The viewport follows the target's size. Answers false
  // (and keeps the current target) for a texture that is not a live render target.
  virtual bool SetRenderTarget(TexturePtr target) = 0;
  const TexturePtr& RenderTarget() const { return target_; }
  uint32_t TargetWidth() const;
  uint32_t TargetHeight() const;

  // Clears the current target; colour 0xAARRGGBB, depth 0…1.
  virtual void Clear(uint32_t flags, uint32_t argb, float depth = 1.0f, uint8_t stencil = 0) = 0;
  // False while the device is lost.
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  // Shows the back buffer (a no-op headless). Answers Lost when the device is lost.
  virtual DeviceStatus Present() = 0;
  // Waits until every command given so far has been carried out, so that a caller can
  // measure what its draws cost. Devices that draw nothing have nothing to wait for.
  virtual void Finish() {}

  // --- Drawing (ignored while the device is lost, or when the ranges exceed the buffers) ---
  // From the vertex source: `primitiveCount` primitives starting at vertex `startVertex`.
  virtual void DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  // From the index buffer: indices from `startIndex`, each added to `baseVertex`.
  virtual void DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                                    uint32_t primitiveCount) = 0;
  // From caller memory laid out as `format` (overlays, single quads). The vertex source
  // binding is left as it was.
  virtual void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               VertexFormat format) = 0;

  // Reads the back buffer (target null) or a render target into RGBA8. False for a texture
  // that is not a live render target.
  virtual bool ReadPixels(const TexturePtr& target, Pixels* out) = 0;
  // Reads one level of any texture in its own format, tightly packed, top row first (the
  // layout CreateTexture takes). False for a bad level or a lost texture.
  virtual bool ReadTexture(const TexturePtr& texture, uint32_t level, std::vector<uint8_t>* out) = 0;
  // Copies the top level of `source` into the top level of `dest`, scaled to dest's size with
  // linear filtering; further levels of `dest` are then rebuilt. `dest` must have a 32-bit
  // colour format. False for lost textures, the same texture twice, or a lost device.
  virtual bool CopyTexture(const TexturePtr& source, const TexturePtr& dest) = 0;

  // --- Device loss ---
  // The frame loop polls this before drawing; a simulated loss advances with each poll.
  DeviceStatus Status();
  // Brings a lost device back: render targets are released (they report IsLost), all state
  // returns to its defaults, the back buffer takes the given size (0: keep; a window device
  // takes its window's size). Managed textures, buffers and programs survive.
  virtual DeviceStatus Reset(uint32_t width = 0, uint32_t height = 0) = 0;
  // Makes the device report a loss, as a real device does when another program takes the
  // display: Status answers Lost for `lostPolls` polls, then NeedsReset.
  void SimulateDeviceLoss(int lostPolls = 1);

 protected:
  // The standing without advancing a simulated loss (backends check it before drawing).
  DeviceStatus CurrentStatus() const { return status_; }
  void SetStatus(DeviceStatus s) { status_ = s; }
  void SetBackBufferSize(uint32_t w, uint32_t h) {
    backWidth_ = w;
    backHeight_ = h;
  }
  void SetCurrentTarget(TexturePtr t) { target_ = std::move(t); }
  uint32_t VertexSourceOffset() const { return vertexOffset_; }

 private:
  DeviceState state_;
  VertexBufferPtr vertices_;
  VertexFormat vertexFormat_{};
  uint32_t vertexOffset_ = 0;
  IndexBufferPtr indices_;
  TexturePtr target_;
  uint32_t backWidth_ = 0, backHeight_ = 0;
  DeviceStatus status_ = DeviceStatus::Ok;
  int lostPolls_ = 0;
};

}  // namespace gw::gfx
