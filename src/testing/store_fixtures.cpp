/*
 * Builds the raw inputs for store tests: single-colour PNGs, a small text mesh, resource links,
 * and resource-table fields written field by field with a `StreamWriter`. `LoadTable` feeds those
 * bytes to a store through a stream reader and turns a thrown `HResult` error into a message.
 * `WriteTable` serialises a store back, so tests can compare a round trip.
 */
#include "testing/store_fixtures.h"

#include "base/error.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_types.h"
#include "doc/stream_writer_archive.h"
#include "platform/image/encode.h"

namespace storetest {

Bytes Png(uint32_t w, uint32_t h, uint32_t rgba) {
  gw::image::MipLevel level;
  level.width = w;
  level.height = h;
  for (uint32_t i = 0; i < w * h; ++i) {
    // Bytes are taken from the most significant first, e.g. the default 0xFF336699 gives R 0xFF, G
    // 0x33, B 0x66, A 0x99 for every texel.
    for (int c = 0; c < 4; ++c) level.pixels.push_back(static_cast<uint8_t>(rgba >> (24 - 8 * c)));
  }
  return gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

Bytes QuadMesh() {
  const std::string text =
      "xof 0302txt 0032\n"
      "Mesh Quad {\n 4;\n -1.0;-1.0;0.0;, -1.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;-1.0;0.0;;\n"
      " 2;\n 3;0,1,2;, 3;0,2,3;;\n"
      " MeshTextureCoords {\n  4;\n  0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;;\n }\n}\n";
  return Bytes(text.begin(), text.end());
}

ResourceLink FileLink(const ds_string& path, Bytes payload) {
  ResourceLink link;
  link.path = path;
  link.payload = std::move(payload);
  return link;
}

ResourceLink ModuleLink(int32_t id, Bytes payload, const ds_string& module) {
  ResourceLink link;
  link.resourceId = id;
  link.moduleName = module;
  link.payload = std::move(payload);
  return link;
}

namespace {
void WriteKeyedLinks(gw::StreamWriter& w, const std::vector<KeyedLinks>& entries) {
  // Layout: entry count, then per entry its name, number, link count and links.
  w.WriteUInt32(static_cast<uint32_t>(entries.size()));
  for (const KeyedLinks& e : entries) {
    w.WriteString(e.name);
    w.WriteInt64(e.number);
    w.WriteUInt32(static_cast<uint32_t>(e.links.size()));
    for (const ResourceLink& l : e.links) w.WriteResourceLink(l);
  }
}
}  // namespace

Bytes TableFields(uint32_t version, const std::vector<KeyedLinks>& files, const std::vector<KeyedTimes>& times,
                  const std::vector<KeyedLinks>& effects, const std::vector<Image>& images) {
  gw::StreamWriter w;
  WriteKeyedLinks(w, files);
  w.WriteUInt32(static_cast<uint32_t>(times.size()));
  for (const KeyedTimes& t : times) {
    w.WriteString(t.name);
    w.WriteInt64(t.number);
    w.WriteUInt32(static_cast<uint32_t>(t.times.size()));
    for (float f : t.times) w.WriteFloat(f);
  }
  // Version 1 holds files and times only, version 2 adds effects, and version 3 adds images.
  if (version >= 2) WriteKeyedLinks(w, effects);
  if (version >= 3) {
    w.WriteUInt32(static_cast<uint32_t>(images.size()));
    for (const Image& i : images) {
      w.WriteGuidString(i.guid);
      w.WriteString(i.name);
      // Each image is written as a true flag followed by a blob with an empty name holding the PNG
      // bytes.
      w.WriteBool8(true);
      w.WriteBlob(gw::DataBlob{u"", i.png});
    }
  }
  return w.TakeBytes();
}

// Only `gw::HResultException` is caught; any other exception reaches the caller.
std::string LoadTable(DS_DocResManager& store, const Bytes& fields, uint32_t version) {
  ResourceBuffer buffer(fields.data(), fields.size());
  gw::StreamReaderArchive ar(buffer);
  try {
    store.Load(ar, version);
  } catch (const gw::HResultException& e) {
    // An empty error message is replaced by "error", so an empty result always means success.
    return e.error().message.empty() ? "error" : e.error().message;
  }
  return {};
}

Bytes WriteTable(DS_DocResManager& store) {
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  // Always writes at the store's current version, whatever version it was loaded from.
  store.Serialize(ar, store.CurrentVersion());
  return w.TakeBytes();
}

// Gives a distinct GUID per `n`, e.g. 5 gives `data1` 0x1005 and last `data4` byte 5, with every
// other field left as default-constructed.
gw::Guid MakeGuid(uint8_t n) {
  gw::Guid g;
  g.data1 = 0x1000u + n;
  g.data4[7] = n;
  return g;
}

}  // namespace storetest
