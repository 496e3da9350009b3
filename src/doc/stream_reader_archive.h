#pragma once
// The archive that reads the binary object stream. It is also the stream wrapper handed
// to the class readers: it offers the three read-an-object operations. Bad input throws
// gw::HResultException (gw::kE_MediaNotFound) with the byte offset in its message.
#include <string>

#include "doc/archive.h"
#include "doc/ds_iof_r.h"

class DS_2D_Light;
class DS_SlideContainer;
class DS_ABObj_Constructor;

namespace gw {

class StreamReaderArchive final : public Archive {
 public:
  // Reads from `buffer`'s cursor on; the buffer must outlive the archive.
  explicit StreamReaderArchive(ResourceBuffer& buffer);

  DS_IOF_Virtual& Reader() { return reader_; }
  ResourceBuffer& Buffer() { return buffer_; }

  // The header string at the start of a project ("QTK v 4.0.0"; read, not checked).
  ds_string ReadHeader();

  DS_2D_Light* ReadBackground();
  DS_SlideContainer* ReadSlide();
  DS_ABObj_Constructor* ReadObject();

  // Class names no registry knew (they read as null objects, and everything after such a
  // name is likely misread: a loader may prefer to give up).
  int UnknownClassCount() const { return unknownClasses_; }
  const ds_string& FirstUnknownClass() const { return firstUnknownClass_; }
  // Byte offset just behind the first unknown name and its version.
  size_t FirstUnknownClassOffset() const { return firstUnknownOffset_; }

  void UInt8(const char* field, uint8_t& value) override;
  void Bool8(const char* field, bool& value) override;
  void Int16(const char* field, int16_t& value) override;
  void Int32(const char* field, int32_t& value) override;
  void UInt32(const char* field, uint32_t& value) override;
  void Bool32(const char* field, bool& value) override;
  void Float(const char* field, float& value) override;
  void Int64(const char* field, int64_t& value) override;
  void Int32Pair(const char* field, IntPair& value) override;
  void String(const char* field, ds_string& value) override;
  void GuidString(const char* field, Guid& value) override;
  void Blob(const char* field, DataBlob& value) override;
  void Link(const char* field, ResourceLink& value) override;
  void Bytes(const char* field, std::vector<uint8_t>& value) override;
  bool BeginList(const char* field, uint32_t& count, size_t minElementBytes) override;
  void EndList() override {}
  void BeginRecord(const char* field) override {}
  void EndRecord() override {}
  bool BeginObject(const char* field, ObjectHeader& header) override;
  void EndObject() override;
  void UnknownClass(const ObjectHeader& header) override;

 private:
  ResourceBuffer& buffer_;
  DS_IOF_R<ResourceBuffer> reader_;
  int unknownClasses_ = 0;
  ds_string firstUnknownClass_;
  size_t firstUnknownOffset_ = 0;
};

}  // namespace gw
