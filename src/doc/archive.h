#pragma once
// One field list per document class serves the object stream (reading and writing) and the
// JSON form the tools use. A class describes its fields once:
//
//   void Serialize(gw::Archive& ar, uint32_t version) {
//     ar.Float("fadeIn", fadeIn_);            // reading fills fadeIn_, writing takes it
//     if (version >= 2) ar.String("name", name_);
//   }
//
// and each archive either assigns the references (reading) or takes their values (writing).
// A value that has no slot of its own (a parameter) goes through a temporary:
//
//   uint32_t speed = speed_.Get();
//   ar.UInt32("speed", speed);
//   if (ar.IsReading()) speed_.Load(speed);
//
// Reading archives report bad input by throwing gw::HResultException with
// gw::kE_MediaNotFound and a message naming where and what was being read; catch it at the
// load boundary. Field names are the JSON keys; the binary stream ignores them, and so do
// archives inside a list (elements are positional).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ds_string.h"

struct ResourceLink;  // doc/resource_link.h

namespace gw {

struct Guid;      // doc/guid.h
struct IntPair;   // doc/stream_types.h
struct DataBlob;  // doc/stream_types.h

// Nesting limit for objects (and lists and records) in every reading archive.
constexpr int kMaxNestingDepth = 100;

// The tag of a nested object: class name string and uint32 version in the stream; the
// "class" and "version" keys in JSON.
struct ObjectHeader {
  // Writing: the object's class name, or empty for "no object" (written as an empty name
  // and version 0 in the stream, null in JSON).
  // Reading: on entry the expected class name of a fixed-class field (the JSON reader
  // checks a present "class" key against it; the stream does not check), or empty for a
  // class chosen by name; on return the name that was read.
  ds_string className;
  uint32_t version = 0;
};

class Archive {
 public:
  virtual ~Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsReading() const { return reading_; }
  bool IsWriting() const { return !reading_; }

  // ---- values: one per encoding of the object stream ----
  virtual void UInt8(const char* field, uint8_t& value) = 0;
  virtual void Bool8(const char* field, bool& value) = 0;  // nonzero reads as true; writes 1/0
  virtual void Int16(const char* field, int16_t& value) = 0;
  virtual void Int32(const char* field, int32_t& value) = 0;
  virtual void UInt32(const char* field, uint32_t& value) = 0;
  virtual void Bool32(const char* field, bool& value) = 0;  // an int32; nonzero is true
  virtual void Float(const char* field, float& value) = 0;
  virtual void Int64(const char* field, int64_t& value) = 0;
  virtual void Int32Pair(const char* field, IntPair& value) = 0;
  // Reading stops the text at an embedded NUL (the bytes are still consumed).
  virtual void String(const char* field, ds_string& value) = 0;
  // A string in registry form. A malformed string in the stream reads as the zero GUID;
  // the JSON reader refuses it.
  virtual void GuidString(const char* field, Guid& value) = 0;
  virtual void Blob(const char* field, DataBlob& value) = 0;
  virtual void Link(const char* field, ResourceLink& value) = 0;
  // A bare byte block: uint32 count, then the bytes (base64 with "size" in JSON).
  virtual void Bytes(const char* field, std::vector<uint8_t>& value) = 0;

  // ---- structure: every Begin is matched by its End, whatever it returned ----

  // A list: uint32 count, then `count` elements (a JSON array). Writing: `count` is the
  // number of elements that follow. Reading: `count` receives the number to read;
  // `minElementBytes` (at least 1) is the fewest stream bytes one element can take, so a
  // count that cannot fit in what remains is refused before anything is allocated.
  // Returns false when reading and the list is absent (a JSON key that is not there):
  // no elements follow and the caller keeps what it had.
  virtual bool BeginList(const char* field, uint32_t& count, size_t minElementBytes) = 0;
  virtual void EndList() = 0;

  // A group of fields without a class tag (nothing in the stream, a JSON object).
  virtual void BeginRecord(const char* field) = 0;
  virtual void EndRecord() = 0;

  // A tagged object: class name and version, then the class's fields. Returns false when
  // there is no object: writing an empty className, or reading a JSON null or absent key.
  // The stream always yields a header (an unknown or empty name is for the caller to look
  // up and reject).
  virtual bool BeginObject(const char* field, ObjectHeader& header) = 0;
  virtual void EndObject() = 0;

  // Reading met a class name that its registry does not know. The stream reader returns
  // (the object reads as null and the cursor stays behind the name and version; the
  // reader counts these); the JSON reader throws an error naming the class.
  virtual void UnknownClass(const ObjectHeader& header) = 0;

  // Convenience for `unsigned` slots ("ReadUInt" in the stream: the same uint32 encoding).
  void UInt(const char* field, uint32_t& value) { UInt32(field, value); }

 protected:
  explicit Archive(bool reading) : reading_(reading) {}

 private:
  bool reading_;
};

// A list of elements of any type: `each(ar, element)` serializes one element. Reading
// grows the vector one element at a time, so memory follows the bytes actually read.
template <class T, class Fn>
void ListOf(Archive& ar, const char* field, std::vector<T>& items, size_t minElementBytes,
            Fn&& each) {
  uint32_t count = static_cast<uint32_t>(items.size());
  if (ar.BeginList(field, count, minElementBytes)) {
    if (ar.IsReading()) {
      items.clear();
      for (uint32_t i = 0; i < count; ++i) each(ar, items.emplace_back());
    } else {
      for (T& item : items) each(ar, item);
    }
  }
  ar.EndList();
}

}  // namespace gw
