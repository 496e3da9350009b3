#pragma once
// The source the stream reader consumes: a read cursor into a memory block that holds the
// whole stream. The block is not owned and must outlive the buffer. Reads never pass the
// end of the block: a read of more bytes than remain consumes nothing and fails.
#include <cstddef>
#include <cstdint>
#include <cstring>

class ResourceBuffer {
 public:
  ResourceBuffer() = default;
  ResourceBuffer(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data == nullptr ? 0 : size) {}

  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  // Byte offset of the cursor from the start of the block.
  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Cursor() const { return data_ + pos_; }
  // Moves the cursor; positions past the end stop at the end.
  void Seek(size_t position) { pos_ = position < size_ ? position : size_; }

  // Copies `n` bytes to `dst` and advances, or returns false and consumes nothing.
  bool Read(void* dst, size_t n) {
    if (n > size_ - pos_) return false;
    if (n != 0) std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    if (n > size_ - pos_) return false;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};
