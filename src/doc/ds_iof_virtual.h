#pragma once
// The abstract stream interface document readers see. Slot order matters to the format's
// description and is kept: destructor, twelve write operations, twelve read operations;
// write slot k has the encoding of read slot k + 12. Each operation takes one pointer.
// A reader implements the write slots as operations that do nothing.
#include <cstdint>

#include "base/ds_string.h"

struct ResourceLink;
namespace gw {
struct DataBlob;
struct IntPair;
}  // namespace gw

class DS_IOF_Virtual {
 public:
  virtual ~DS_IOF_Virtual() = default;

  // Slots 1-12.
  virtual void WriteResourceLink(const ResourceLink* value) = 0;
  virtual void WriteBlob(const gw::DataBlob* value) = 0;
  virtual void WriteString(const ds_string* value) = 0;
  virtual void WriteInt64(const int64_t* value) = 0;
  virtual void WriteFloat(const float* value) = 0;
  virtual void WriteIntPair(const gw::IntPair* value) = 0;
  virtual void WriteUInt32(const uint32_t* value) = 0;
  virtual void WriteInt16(const int16_t* value) = 0;
  virtual void WriteUInt(const uint32_t* value) = 0;
  virtual void WriteUInt8(const uint8_t* value) = 0;
  virtual void WriteBool8(const bool* value) = 0;
  virtual void WriteInt32(const int32_t* value) = 0;

  // Slots 13-24.
  virtual void ReadResourceLink(ResourceLink* out) = 0;  // resource link
  virtual void ReadBlob(gw::DataBlob* out) = 0;          // blob
  virtual void ReadString(ds_string* out) = 0;           // string
  virtual void ReadInt64(int64_t* out) = 0;              // int64
  virtual void ReadFloat(float* out) = 0;                // float32
  virtual void ReadIntPair(gw::IntPair* out) = 0;        // int32 pair
  virtual void ReadUInt32(uint32_t* out) = 0;            // uint32 (counts, versions)
  virtual void ReadInt16(int16_t* out) = 0;              // int16
  virtual void ReadUInt(uint32_t* out) = 0;              // uint32 (unsigned parameters)
  virtual void ReadUInt8(uint8_t* out) = 0;              // uint8
  virtual void ReadBool8(bool* out) = 0;                 // bool8
  virtual void ReadInt32(int32_t* out) = 0;              // int32, bool32
};
