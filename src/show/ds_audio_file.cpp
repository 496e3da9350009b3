/*
 * Reads or writes an audio file record: its name, then its bytes.
 */
#include "show/ds_audio_file.h"

#include "doc/archive.h"

DS_AudioFile::~DS_AudioFile() = default;

void DS_AudioFile::Serialize(gw::Archive& ar, uint32_t /*version: one layout only*/) {
  ar.String("fileName", fileName);
  ar.Blob("data", data);
}
