#pragma once
// Device resources: textures, vertex and index buffers, and programs. A device creates them
// and hands them out as shared pointers; the last owner's release frees the device object.
// A resource may outlive its device: it then only frees its CPU side.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/state.h"

namespace gw { struct Matrix; }

namespace gw::gfx {

enum class TextureFormat : uint8_t {
  A8R8G8B8,  // uint32 0xAARRGGBB per texel (memory order B, G, R, A)
  X8R8G8B8,  // as A8R8G8B8, alpha ignored (samples as 1)
  R8G8B8A8,  // memory order R, G, B, A (decoded pictures)
  L8,        // luminance: samples as (l, l, l, 1)
  A8,        // alpha only: samples as (0, 0, 0, a)
  V8U8,      // signed bump offsets, memory order U, V (int8): samples as (u, v) in −1 … 1
};
uint32_t BytesPerTexel(TextureFormat format);
const char* TextureFormatName(TextureFormat format);

// Managed textures keep their contents over a device reset; render targets are
// released by a reset and must be re-created by their owners.
enum class TextureKind : uint8_t { Managed, RenderTarget };

struct TextureDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  TextureFormat format = TextureFormat::A8R8G8B8;
  // Mip levels: 1 = only the top level; 0 = the full chain down to 1 × 1.
  uint32_t levels = 1;
  TextureKind kind = TextureKind::Managed;
  bool depth = false;  // a render target with its own depth buffer
};

// Number of levels of the full chain for a w × h texture.
uint32_t FullMipCount(uint32_t width, uint32_t height);

// Pixels of one mip level: rows top to bottom, `rowPitch` bytes apart (0: tightly packed).
struct TextureLevelData {
  const void* pixels = nullptr;
  uint32_t rowPitch = 0;
};

class Texture {
 public:
  explicit Texture(const TextureDesc& desc) : desc_(desc) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const TextureDesc& Desc() const { return desc_; }
  uint32_t Width() const { return desc_.width; }
  uint32_t Height() const { return desc_.height; }
  uint32_t Levels() const { return desc_.levels; }
  TextureFormat Format() const { return desc_.format; }
  bool IsRenderTarget() const { return desc_.kind == TextureKind::RenderTarget; }
  // A render target whose device was reset (or destroyed): it draws nothing, samples as
  // black and cannot be bound as a target. Its owner should release it and create a new one.
  bool IsLost() const { return lost_; }

  // Replaces the pixels of one level (width and height of that level). False for a bad level,
  // a lost texture or missing pixels.
  virtual bool Update(uint32_t level, const TextureLevelData& data) = 0;
  // Rebuilds levels 1… from level 0 (box filter).
  virtual void GenerateMips() = 0;

  // Size of mip level `level` (never below 1).
  uint32_t LevelWidth(uint32_t level) const;
  uint32_t LevelHeight(uint32_t level) const;

 protected:
  void MarkLost() { lost_ = true; }

 private:
  TextureDesc desc_;
  bool lost_ = false;
};

enum class BufferUsage : uint8_t {
  Static,   // written once (or rarely)
  Dynamic,  // rewritten every frame
};

// Vertex or index data with a CPU copy: Lock gives write access to the bytes, Unlock hands
// the changed range to the device before the next draw. Buffers survive a device reset.
class Buffer {
 public:
  Buffer(size_t size, BufferUsage usage) : bytes_(size), usage_(usage) {}
  virtual ~Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  size_t Size() const { return bytes_.size(); }
  BufferUsage Usage() const { return usage_; }
  // Write access to `size` bytes from `offset` (size 0: to the end). Null when the range lies
  // outside the buffer or the buffer is already locked.
  void* Lock(size_t offset = 0, size_t size = 0);
  void Unlock();
  bool IsLocked() const { return locked_; }
  // The CPU copy (what the device draws from after Unlock).
  std::span<const uint8_t> Bytes() const { return bytes_; }

 protected:
  // The range [dirtyBegin, dirtyEnd) changed since the device last took it.
  size_t dirtyBegin_ = 0, dirtyEnd_ = 0;

 private:
  std::vector<uint8_t> bytes_;
  BufferUsage usage_;
  bool locked_ = false;
  size_t lockBegin_ = 0, lockEnd_ = 0;
};

class VertexBuffer : public Buffer {
 public:
  using Buffer::Buffer;
};

// 16-bit indices.
class IndexBuffer : public Buffer {
 public:
  using Buffer::Buffer;
  size_t IndexCount() const { return Size() / 2; }
};

// Sources of a custom program (GLSL 3.30 core, without the #version line; the device adds
// it with a prelude). The prelude declares, for the vertex stage:
//   in vec4 gw_Position; in vec3 gw_Normal; in vec4 gw_Color;
//   in vec2 gw_TexCoord0 … gw_TexCoord3;
//   uniform mat4 gw_World, gw_View, gw_Projection, gw_WorldViewProj;
//   vec4 gw_FixedPosition();   // the fixed-function transform of gw_Position (handles
//                              // pre-transformed vertices too): assign it to gl_Position
// and passes colour and coordinates on in gw_vColor, gw_vTexCoord0 … gw_vTexCoord3, which
// the fragment stage receives; the fragment stage writes `out vec4 gw_FragColor`.
// Matrices are uploaded so that `M * v` in GLSL is the row-vector product v × M.
// With an empty vertex source the fixed-function vertex stage is used.
struct ProgramSource {
  std::string name;  // for error messages
  std::string vertex;
  std::string fragment;
};

// Values of a uniform are kept here and uploaded by the device when the program draws, so
// they may be set at any time. Samplers take the texture stage number (SetInt).
class Program {
 public:
  Program() = default;
  virtual ~Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Whether the linked program uses a uniform of this name (arrays: the bare name).
  virtual bool HasUniform(std::string_view name) const = 0;
  // Setting a uniform the program does not use is ignored (answers false).
  bool SetFloats(std::string_view name, std::span<const float> values);
  bool SetFloat(std::string_view name, float value) { return SetFloats(name, {&value, 1}); }
  bool SetMatrix(std::string_view name, const gw::Matrix& m);
  bool SetInts(std::string_view name, std::span<const int32_t> values);
  bool SetInt(std::string_view name, int32_t value) { return SetInts(name, {&value, 1}); }

  struct Value {
    std::string name;
    bool isInt = false;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    bool dirty = true;
  };
  // The values set so far, in the order first set.
  const std::vector<Value>& Values() const { return values_; }

 protected:
  std::vector<Value>& MutableValues() { return values_; }

 private:
  Value* Find(std::string_view name);
  std::vector<Value> values_;
};

}  // namespace gw::gfx
