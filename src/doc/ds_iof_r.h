#pragma once
// The stream reader over a ResourceBuffer (not owned). Every read is bounds-checked: a
// value past the end, a string or blob longer than the bytes left, or a count that cannot
// fit in what remains throws gw::HResultException with gw::kE_MediaNotFound and a message
// naming the byte offset, the encoding, the field and the classes being read. No read
// allocates more than the remaining bytes justify.
#include <cstddef>
#include <string>
#include <vector>

#include "doc/ds_iof_virtual.h"
#include "doc/resource_buffer.h"

template <class Source>
class DS_IOF_R;

template <>
class DS_IOF_R<ResourceBuffer> final : public DS_IOF_Virtual {
 public:
  explicit DS_IOF_R(ResourceBuffer* buffer) : buffer_(buffer) {}

  void WriteResourceLink(const ResourceLink*) override {}
  void WriteBlob(const gw::DataBlob*) override {}
  void WriteString(const ds_string*) override {}
  void WriteInt64(const int64_t*) override {}
  void WriteFloat(const float*) override {}
  void WriteIntPair(const gw::IntPair*) override {}
  void WriteUInt32(const uint32_t*) override {}
  void WriteInt16(const int16_t*) override {}
  void WriteUInt(const uint32_t*) override {}
  void WriteUInt8(const uint8_t*) override {}
  void WriteBool8(const bool*) override {}
  void WriteInt32(const int32_t*) override {}

  void ReadResourceLink(ResourceLink* out) override;
  void ReadBlob(gw::DataBlob* out) override;
  void ReadString(ds_string* out) override;
  void ReadInt64(int64_t* out) override { ReadPod(out, "int64"); }
  void ReadFloat(float* out) override { ReadPod(out, "float32"); }
  void ReadIntPair(gw::IntPair* out) override;
  void ReadUInt32(uint32_t* out) override { ReadPod(out, "uint32"); }
  void ReadInt16(int16_t* out) override { ReadPod(out, "int16"); }
  void ReadUInt(uint32_t* out) override { ReadPod(out, "uint32"); }
  void ReadUInt8(uint8_t* out) override { ReadPod(out, "uint8"); }
  void ReadBool8(bool* out) override;
  void ReadInt32(int32_t* out) override { ReadPod(out, "int32"); }

  // ---- beyond the slots ----
  ResourceBuffer& Buffer() { return *buffer_; }

  // A uint32 element count, refused when `count * minElementBytes` exceeds the bytes left.
  uint32_t ReadCount(size_t minElementBytes, const char* encoding = "count");
  // A uint32 byte count followed by that many bytes.
  void ReadByteBlock(std::vector<uint8_t>* out, const char* encoding);

  // What error messages name: the field being read (a static string or nullptr) and the
  // classes of the enclosing objects, outermost first.
  void SetField(const char* field) { field_ = field; }
  void PushClass(const ds_string& className);
  void PopClass();
  size_t ClassDepth() const { return classes_.size(); }

  // Ends the read with the media error: "<problem> at byte offset <offset> while reading
  // <encoding> ...".
  [[noreturn]] void Fail(size_t offset, const char* encoding, const std::string& problem) const;

 private:
  template <class T>
  void ReadPod(T* out, const char* encoding) {
    if (!buffer_->Read(out, sizeof(T))) FailShort(sizeof(T), encoding);
  }
  [[noreturn]] void FailShort(size_t needed, const char* encoding) const;

  ResourceBuffer* buffer_;
  const char* field_ = nullptr;
  std::vector<std::string> classes_;
};
