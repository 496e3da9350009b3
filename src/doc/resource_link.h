#pragma once
// One stored item of the resource table: an embedded file, an embedded module resource or a
// link to an external file. Field order is the order of the resource-link encoding.
#include <cstdint>
#include <vector>

#include "base/ds_string.h"

struct ResourceLink {
  int32_t resourceId = 0;        // module resource number; 0 for files
  ds_string moduleName;          // e.g. u"common_res.dll"; empty for files
  std::vector<uint8_t> payload;  // owned bytes; empty when the link embeds nothing
  ds_string path;                // file path, u"BUFFER" for a sequence frame, empty for modules

  friend bool operator==(const ResourceLink&, const ResourceLink&) = default;
};
