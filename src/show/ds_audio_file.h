#pragma once
// An audio file carried inside the show: its file name and its bytes (a named byte block).
// The slideshow only keeps these records; the music playback consumes them.
//
//   "DS_AudioFile", uint32 version (1, not examined), string file name, blob data
#include <cstdint>

#include "base/ds_string.h"
#include "doc/ds_iof_item.h"
#include "doc/stream_types.h"

class DS_AudioFile : public DS_IOF_Item {
 public:
  DS_AudioFile() = default;
  ~DS_AudioFile() override;

  GW_DOC_CLASS_NAME(DS_AudioFile)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  ds_string fileName;
  gw::DataBlob data;  // the bytes and the block's own name
};
