#pragma once
// A bounds-checked little-endian reader over bytes held in memory, for the picture readers.
//
// Reads past the end never touch memory outside the span: they return zeros (or an empty
// span) and set a sticky failure flag, so a reader can do a run of reads and check ok() once.
#include <cstddef>
#include <cstdint>
#include <span>

namespace gw::image {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  size_t size() const { return bytes_.size(); }
  size_t remaining() const { return bytes_.size() - pos_; }
  bool HasBytes(size_t count) const { return count <= remaining(); }

  uint8_t U8() {
    if (!Need(1)) return 0;
    return bytes_[pos_++];
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = uint32_t{bytes_[pos_]} | (uint32_t{bytes_[pos_ + 1]} << 8) |
                 (uint32_t{bytes_[pos_ + 2]} << 16) | (uint32_t{bytes_[pos_ + 3]} << 24);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // The next `count` bytes, or an empty span (and failure) when fewer are left.
  std::span<const uint8_t> Take(size_t count) {
    if (!Need(count)) return {};
    auto out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
  }
  void Skip(size_t count) {
    if (Need(count)) pos_ += count;
  }
  // Moves to an absolute offset; an offset past the end fails.
  void Seek(size_t offset) {
    if (offset > bytes_.size()) {
      ok_ = false;
      pos_ = bytes_.size();
    } else {
      pos_ = offset;
    }
  }

 private:
  bool Need(size_t count) {
    if (!ok_ || count > remaining()) {
      ok_ = false;
      pos_ = bytes_.size();
      return false;
    }
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace gw::image
