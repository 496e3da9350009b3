#pragma once
// The archive that writes the binary object stream (the newest version of every class).
#include "doc/archive.h"
#include "doc/stream_writer.h"

namespace gw {

class StreamWriterArchive final : public Archive {
 public:
  // Appends to `writer`, which must outlive the archive.
  explicit StreamWriterArchive(StreamWriter& writer) : Archive(/*reading=*/false), w_(writer) {}

  StreamWriter& Writer() { return w_; }
  // The header string a project begins with.
  void WriteHeader() { w_.WriteString(kStreamHeader); }

  void UInt8(const char*, uint8_t& value) override { w_.WriteUInt8(value); }
  void Bool8(const char*, bool& value) override { w_.WriteBool8(value); }
  void Int16(const char*, int16_t& value) override { w_.WriteInt16(value); }
  void Int32(const char*, int32_t& value) override { w_.WriteInt32(value); }
  void UInt32(const char*, uint32_t& value) override { w_.WriteUInt32(value); }
  void Bool32(const char*, bool& value) override { w_.WriteBool32(value); }
  void Float(const char*, float& value) override { w_.WriteFloat(value); }
  void Int64(const char*, int64_t& value) override { w_.WriteInt64(value); }
  void Int32Pair(const char*, IntPair& value) override { w_.WriteIntPair(value); }
  void String(const char*, ds_string& value) override { w_.WriteString(value); }
  void GuidString(const char*, Guid& value) override { w_.WriteGuidString(value); }
  void Blob(const char*, DataBlob& value) override { w_.WriteBlob(value); }
  void Link(const char*, ResourceLink& value) override { w_.WriteResourceLink(value); }
  void Bytes(const char*, std::vector<uint8_t>& value) override {
    w_.WriteByteBlock(value.data(), value.size());
  }
  bool BeginList(const char*, uint32_t& count, size_t) override {
    w_.WriteUInt32(count);
    return true;
  }
  void EndList() override {}
  void BeginRecord(const char*) override {}
  void EndRecord() override {}
  // An empty class name writes "no object": the empty string and version 0.
  bool BeginObject(const char*, ObjectHeader& header) override {
    w_.WriteString(header.className);
    w_.WriteUInt32(header.className.empty() ? 0 : header.version);
    return !header.className.empty();
  }
  void EndObject() override {}
  void UnknownClass(const ObjectHeader&) override {}

 private:
  StreamWriter& w_;
};

}  // namespace gw
