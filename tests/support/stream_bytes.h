#pragma once
// Stream bytes written by hand, field by field, as a show file lays them out; and items read
// from or written to bytes without a whole show around them.
//
//   const auto bytes = StreamBytes(u"DSM_Camera", 3).I32(2).F(0.5f).Get();
//
// A test with blocks of its own derives from StreamBytesOf<itself> so that its block
// methods chain with these.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"
#include "doc/stream_writer.h"

class DS_ABObj_Constructor;
class DS_IOF_Item;

namespace gw::test {

template <class Self>
class StreamBytesOf {
 public:
  Self& Str(std::u16string_view s) { w_.WriteString(s); return self(); }
  Self& U8(uint8_t v) { w_.WriteUInt8(v); return self(); }
  Self& B8(bool v) { w_.WriteBool8(v); return self(); }
  Self& I16(int16_t v) { w_.WriteInt16(v); return self(); }
  Self& U32(uint32_t v) { w_.WriteUInt32(v); return self(); }
  Self& I32(int32_t v) { w_.WriteInt32(v); return self(); }
  Self& B32(bool v) { w_.WriteBool32(v); return self(); }
  Self& F(float v) { w_.WriteFloat(v); return self(); }
  Self& I64(int64_t v) { w_.WriteInt64(v); return self(); }
  Self& Guid(const gw::Guid& g) { w_.WriteGuidString(g); return self(); }
  // A resource key: module or file name and number.
  Self& Link(std::u16string_view name, int64_t number) { return Str(name).I64(number); }
  // A resource link in full: module and id, or file path with its embedded bytes.
  Self& Link(const ResourceLink& link) { w_.WriteResourceLink(link); return self(); }
  Self& Blob(std::u16string_view name, std::vector<uint8_t> bytes) {
    w_.WriteBlob({std::u16string(name), std::move(bytes)});
    return self();
  }
  // An object's tag: class name and version.
  Self& Tag(std::u16string_view className, uint32_t version) { return Str(className).U32(version); }
  Self& Append(const std::vector<uint8_t>& more) { w_.WriteRaw(more.data(), more.size()); return self(); }

  std::vector<uint8_t> Get() const { return w_.Bytes(); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  StreamWriter w_;
};

class StreamBytes final : public StreamBytesOf<StreamBytes> {
 public:
  StreamBytes() = default;
  // Begins with an object's tag.
  StreamBytes(std::u16string_view className, uint32_t version) { Tag(className, version); }
};

// Reads a tagged object of a fixed class (tag, version, fields) into `item`; answers the
// bytes left over. Throws gw::HResultException on bad input.
size_t ReadFixed(DS_IOF_Item& item, const std::vector<uint8_t>& bytes);
// Reads the tag and then `item`'s fields for the tag's version, whatever class the tag
// names; answers the bytes left over. Throws on bad input.
size_t ReadAs(DS_IOF_Item& item, const std::vector<uint8_t>& bytes);
// Reads `item`'s fields of `version` (no tag); answers the bytes left over.
size_t ReadFields(DS_IOF_Item& item, uint32_t version, const std::vector<uint8_t>& bytes);

// Reads a scene-object description of any registered kind through the object registry;
// `left` receives the bytes left over. Throws on bad input.
std::unique_ptr<DS_ABObj_Constructor> ReadDescription(const std::vector<uint8_t>& bytes, size_t* left = nullptr);

// `item` with its tag, newest version.
std::vector<uint8_t> WriteTagged(DS_IOF_Item& item);
// `item`'s fields of the newest version, no tag.
std::vector<uint8_t> WriteFields(DS_IOF_Item& item);

}  // namespace gw::test
