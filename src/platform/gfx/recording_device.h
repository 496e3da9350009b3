#pragma once
// A device that draws nothing and records every call, with the state in effect at each draw,
// so tests can assert on drawing order and state without a GPU.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace gw::gfx {

struct RecordedCall {
  enum class Kind : uint8_t {
    Clear, BeginScene, EndScene, Present, SetRenderTarget, Draw, DrawIndexed, DrawUP, Reset, CopyTexture,
  };
  Kind kind = Kind::Draw;

  // Draws.
  PrimitiveType primitive = PrimitiveType::TriangleList;
  uint32_t primitiveCount = 0;
  uint32_t start = 0;       // start vertex (Draw) or start index (DrawIndexed)
  int32_t baseVertex = 0;   // DrawIndexed
  VertexFormat format{};
  DeviceState state;        // everything in effect at the draw
  VertexBufferPtr vertexBuffer;
  IndexBufferPtr indexBuffer;
  // The vertices the draw reads, from its first vertex (DrawUP: the caller's vertices;
  // DrawIndexed: the whole buffer from the vertex source offset), and the indices it reads.
  std::vector<uint8_t> vertexBytes;
  std::vector<uint16_t> indices;

  // The render target in effect (draws, clears) or chosen (SetRenderTarget), or the copy's
  // destination; null: back buffer.
  TexturePtr target;
  TexturePtr source;  // CopyTexture

  // Clear.
  uint32_t clearFlags = 0;
  uint32_t clearColor = 0;
  float clearDepth = 1.0f;

  // Vertex `i` of a draw, read as a record of the draw's format (T must match its stride).
  template <typename T>
  T Vertex(size_t i) const {
    T v{};
    if ((i + 1) * sizeof(T) <= vertexBytes.size()) std::memcpy(&v, vertexBytes.data() + i * sizeof(T), sizeof(T));
    return v;
  }
};

const char* RecordedCallName(RecordedCall::Kind kind);

class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(uint32_t width = 640, uint32_t height = 480);

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Only the draws (Draw, DrawIndexed, DrawUP), in order.
  std::vector<const RecordedCall*> Draws() const;
  // Names of the recorded calls, in order ("Clear", "Draw", ...), for compact assertions.
  std::vector<std::string> CallNames() const;

  TexturePtr CreateTexture(const TextureDesc& desc, std::span<const TextureLevelData> levels,
                           bool generateMips, gw::Error* error) override;
  VertexBufferPtr CreateVertexBuffer(size_t bytes, BufferUsage usage) override;
  IndexBufferPtr CreateIndexBuffer(size_t indexCount, BufferUsage usage) override;
  ProgramPtr CreateProgram(const ProgramSource& source, gw::Error* error) override;
  uint32_t MaxTextureSize() const override { return 8192; }

  bool SetRenderTarget(TexturePtr target) override;
  void Clear(uint32_t flags, uint32_t argb, float depth = 1.0f, uint8_t stencil = 0) override;
  bool BeginScene() override;
  void EndScene() override;
  DeviceStatus Present() override;
  void DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
  void DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                            uint32_t primitiveCount) override;
  void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                       VertexFormat format) override;
  bool ReadPixels(const TexturePtr& target, Pixels* out) override;
  // Textures here keep the pixels they were given, so reading them back works without a GPU.
  bool ReadTexture(const TexturePtr& texture, uint32_t level, std::vector<uint8_t>* out) override;
  // Records the copy; textures of the same size and format also get the pixels.
  bool CopyTexture(const TexturePtr& source, const TexturePtr& dest) override;
  DeviceStatus Reset(uint32_t width = 0, uint32_t height = 0) override;

 private:
  RecordedCall& Record(RecordedCall::Kind kind);
  bool Drawable() const { return CurrentStatus() == DeviceStatus::Ok; }

  std::vector<RecordedCall> calls_;
  std::vector<std::weak_ptr<Texture>> targets_;  // render targets to release on Reset
};

}  // namespace gw::gfx
