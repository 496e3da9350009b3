#pragma once
// Building blocks for the store tests and the area-effect fuzz target: pictures, resource
// tables written byte by byte, and reading a table back through the stream.
#include <cstdint>
#include <string>
#include <vector>

#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_writer.h"

namespace storetest {

using Bytes = std::vector<uint8_t>;

// A w × h PNG of one colour (R, G, B, A bytes).
Bytes Png(uint32_t w, uint32_t h, uint32_t rgba = 0xFF336699u);
// A text X file: one quad (4 vertices, 2 faces).
Bytes QuadMesh();

ResourceLink FileLink(const ds_string& path, Bytes payload);
ResourceLink ModuleLink(int32_t id, Bytes payload, const ds_string& module = u"common_res.dll");

struct KeyedLinks {
  ds_string name;
  int64_t number;
  std::vector<ResourceLink> links;
};
struct KeyedTimes {
  ds_string name;
  int64_t number;
  std::vector<float> times;
};
struct Image {
  gw::Guid guid;
  ds_string name;
  Bytes png;
};

// The table's fields for `version` (without class name and version), laid out as the
// stream holds them.
Bytes TableFields(uint32_t version, const std::vector<KeyedLinks>& files, const std::vector<KeyedTimes>& times,
                  const std::vector<KeyedLinks>& effects, const std::vector<Image>& images);

// Loads `fields` as `version`; the error message is empty on success.
std::string LoadTable(DS_DocResManager& store, const Bytes& fields, uint32_t version);

// Writes the store's fields through the stream (newest version).
Bytes WriteTable(DS_DocResManager& store);

gw::Guid MakeGuid(uint8_t n);

}  // namespace storetest
