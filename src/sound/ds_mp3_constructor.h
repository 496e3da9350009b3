#pragma once
// A sound object playing a compressed audio file (MP3) that the show carries.
//
//   "DS_MP3_Constructor", uint32 version (1; not examined),
//   blob source (uint32 byte count, the bytes, string name), then the "DS_Sound_Ctrl" block.
//
// The name is the file's path when the show was made; the bytes may be empty, and then
// only an existing regular file at that path (within the size limit) is played. The file
// is decoded from memory into a channel of its own on the current sound output; nothing is
// written to disk. It plays from the beginning whenever its timeline is steady and nothing
// plays (so it repeats while the timeline stays steady), and stops when the timeline turns
// invisible. Its own volume and balance apply, not the master level; a mute silences it.
#include <cstdint>
#include <memory>

#include "doc/stream_types.h"
#include "sound/ds_sound_ctrl.h"
#include "sound/mp3_playback.h"

class DS_MP3_Constructor final : public DS_Sound_Ctrl {
 public:
  DS_MP3_Constructor();
  // Copies the settings and the source; the copy has nothing decoded yet.
  DS_MP3_Constructor(const DS_MP3_Constructor& other);
  ~DS_MP3_Constructor() override;

  GW_DOC_CLASS_NAME(DS_MP3_Constructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // Decodes the file once (its whole-second length becomes the timeline's steady time,
  // fades instant), then leaves it stopped. Without an open output: silent, timeline as read.
  void Start() override;
  void Stop() override;
  void UpdateSound(float objectTime) override;

  gw::DataBlob source;  // name: the file's path when the show was made; bytes: the file

  const gw::sound::Mp3Playback& Playback() const { return playback_; }

 private:
  gw::sound::Mp3Playback playback_;
};
