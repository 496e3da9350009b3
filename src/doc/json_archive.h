#pragma once
// The JSON form of documents, for the tools (compile: JSON -> show, dump: show -> JSON).
// An object is a JSON object with "class" (the stream's class name) and "version" keys and
// one key per field, named as the field; a list is an array; a record is an object without
// the two tag keys; byte blocks are base64 text with their "size". Floats that are not
// finite are the strings "NaN", "Infinity" and "-Infinity"; a NaN other than the plain
// quiet one (bits 7FC00000) keeps its bits as "NaN:0x" and eight hex digits, so a stream
// goes through JSON and back unchanged.
//
// The reader takes outside input: malformed JSON, nesting deeper than the limit, a value of
// the wrong type or range, an unknown class, an unknown key and a key given twice all throw
// gw::HResultException (gw::kE_MediaNotFound) with a message naming the JSON path. A key
// that is absent keeps the field's default. Reading takes time linear in the text (one
// pass, then each object's keys sorted once).
//
// The writer either builds the text in memory (Text) or streams it to a file as it goes, so
// that a show's JSON never has to fit in memory: then it holds only the open containers'
// field names and one buffer, and byte blocks go out in pieces.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "doc/archive.h"

namespace gw {

class JsonWriterArchive final : public Archive {
 public:
  // In memory: Text() gives the document.
  JsonWriterArchive();
  // Streaming to `out` (indent < 0: one line); call Flush at the end.
  JsonWriterArchive(std::FILE* out, int indent);
  ~JsonWriterArchive() override;

  // The document written so far (in-memory writers only); indent < 0 gives one line.
  std::string Text(int indent = 2) const;
  // Streaming writers: writes out what is buffered; false when the file refused a write.
  bool Flush();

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
  void EndList() override;
  void BeginRecord(const char* field) override;
  void EndRecord() override;
  bool BeginObject(const char* field, ObjectHeader& header) override;
  void EndObject() override;
  void UnknownClass(const ObjectHeader&) override {}

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class JsonReaderArchive final : public Archive {
 public:
  // Parses `text`, which the archive keeps (throws on malformed JSON or too deep nesting).
  // The document's top level is read by the first Begin call (an object, record or list
  // with a null field name).
  explicit JsonReaderArchive(std::string text);
  ~JsonReaderArchive() override;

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
  void EndList() override;
  void BeginRecord(const char* field) override;
  void EndRecord() override;
  bool BeginObject(const char* field, ObjectHeader& header) override;
  void EndObject() override;
  void UnknownClass(const ObjectHeader& header) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw
