#pragma once
// The key of a picture file link as the stream carries it: a name (a file path, or a
// module such as "common_res.dll") and a 64-bit number (the file's time stamp, or the
// resource number in the module). Kept here until the camera's border picture becomes a
// full image file link of the resource store.
#include <cstdint>

#include "base/ds_string.h"

namespace gw {

class Archive;

struct PictureLinkKey {
  ds_string name;
  int64_t number = 0;

  // String name, then int64 number (a record in JSON).
  void Serialize(Archive& ar, const char* field);

  friend bool operator==(const PictureLinkKey&, const PictureLinkKey&) = default;
};

}  // namespace gw
