/*
 * Provides texel sizes, format names and mip-chain sizes for textures. It also keeps the lock
 * bookkeeping that tells a device which byte range of a buffer changed, and the per-name uniform
 * values a program holds until a device uploads them.
 */
#include "platform/gfx/resources.h"

#include <algorithm>
#include <cstring>

#include "platform/math/math3d.h"

namespace gw::gfx {

uint32_t BytesPerTexel(TextureFormat format) {
  switch (format) {
    case TextureFormat::A8R8G8B8:
    case TextureFormat::X8R8G8B8:
    case TextureFormat::R8G8B8A8: return 4;
    case TextureFormat::L8:
    case TextureFormat::A8: return 1;
    case TextureFormat::V8U8: return 2;
  }
  // Reached only for a value outside the enum.
  return 4;
}

const char* TextureFormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::A8R8G8B8: return "A8R8G8B8";
    case TextureFormat::X8R8G8B8: return "X8R8G8B8";
    case TextureFormat::R8G8B8A8: return "R8G8B8A8";
    case TextureFormat::L8: return "L8";
    case TextureFormat::A8: return "A8";
    case TextureFormat::V8U8: return "V8U8";
  }
  return "unknown";
}

// Counts halvings of the larger side down to 1: 300 × 20 goes 300, 150, 75, 37, 18, 9, 4, 2, 1,
// which is 9 levels. A 0 × 0 size gives 1.
uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t side = std::max(width, height), count = 1;
  while (side > 1) {
    side >>= 1;
    ++count;
  }
  return count;
}

uint32_t Texture::LevelWidth(uint32_t level) const {
  // Shifting a 32-bit value by 32 or more is undefined, so such levels answer 1 directly.
  return level >= 32 ? 1 : std::max(1u, desc_.width >> level);
}
uint32_t Texture::LevelHeight(uint32_t level) const {
  return level >= 32 ? 1 : std::max(1u, desc_.height >> level);
}

void* Buffer::Lock(size_t offset, size_t size) {
  // A second Lock before Unlock fails.
  if (locked_ || offset > bytes_.size()) return nullptr;
  // Size 0 means up to the end: offset 40 in a 100-byte buffer locks 60 bytes. An offset equal to
  // the size leaves 0 bytes and is refused.
  if (size == 0) size = bytes_.size() - offset;
  if (size > bytes_.size() - offset || size == 0) return nullptr;
  locked_ = true;
  lockBegin_ = offset;
  lockEnd_ = offset + size;
  return bytes_.data() + offset;
}

void Buffer::Unlock() {
  if (!locked_) return;
  locked_ = false;
  // An empty dirty range (begin equals end) takes the lock range. Otherwise both merge into one
  // span covering them: [0,16) and [64,80) give [0,80).
  if (dirtyBegin_ == dirtyEnd_) {
    dirtyBegin_ = lockBegin_;
    dirtyEnd_ = lockEnd_;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, lockBegin_);
    dirtyEnd_ = std::max(dirtyEnd_, lockEnd_);
  }
}

// A linear search by name; entries stay in the order first set.
Program::Value* Program::Find(std::string_view name) {
  for (auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

bool Program::SetFloats(std::string_view name, std::span<const float> values) {
  // Names the program does not use are never stored.
  if (!HasUniform(name)) return false;
  Value* v = Find(name);
  if (!v) {
    v = &values_.emplace_back();
    v->name = std::string(name);
  }
  v->isInt = false;
  // Setting a value also fixes its type and clears the other vector. Marking it dirty makes the
  // device upload it again.
  v->floats.assign(values.begin(), values.end());
  v->ints.clear();
  v->dirty = true;
  return true;
}

bool Program::SetMatrix(std::string_view name, const gw::Matrix& m) {
  // Passes the 16 floats starting at m[0][0], in row order.
  return SetFloats(name, {&m.m[0][0], 16});
}

bool Program::SetInts(std::string_view name, std::span<const int32_t> values) {
  if (!HasUniform(name)) return false;
  Value* v = Find(name);
  if (!v) {
    v = &values_.emplace_back();
    v->name = std::string(name);
  }
  v->isInt = true;
  v->ints.assign(values.begin(), values.end());
  v->floats.clear();
  v->dirty = true;
  return true;
}

}  // namespace gw::gfx
