#pragma once
// A sound object playing a WAV file from the show's resource store.
//
//   "DS_WAV_Constructor", uint32 version (1; not examined),
//   string and int64 of its link's key, then the "DS_Sound_Ctrl" block.
//
// On first start the WAV is read from the current store (the key's first stored link),
// its length becomes the timeline's steady time and a channel is made on the current sound
// output; the channel follows the output's master level and mute. It plays from the
// beginning when the timeline is steady and the channel idle: repeating while the timeline
// is always on (mode 0), once otherwise; a repeating play stops when the timeline turns
// invisible. A missing or malformed WAV, or no output, leaves the object silent.
#include <cstdint>
#include <memory>

#include "doc/store/ds_file_link3.h"
#include "sound/ds_sound_ctrl.h"
#include "sound/wav_playback.h"

class DS_WAV_Constructor final : public DS_Sound_Ctrl {
 public:
  DS_WAV_Constructor();
  // Copies the settings and the link; the copy shares the channel made so far.
  DS_WAV_Constructor(const DS_WAV_Constructor& other);
  ~DS_WAV_Constructor() override;

  GW_DOC_CLASS_NAME(DS_WAV_Constructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // Loads the WAV when there is no channel yet, then applies volume and balance.
  void Start() override;
  void Stop() override;
  void UpdateSound(float objectTime) override;

  using DS_Sound_Ctrl::GetTextureInfo;
  // The editor's preview: with `preview` the sound is started and played once from the
  // beginning; the answer is the icon either way.
  gw::ObjectTextureInfo GetTextureInfo(bool preview);

  DS_FileLink3 link;

  const gw::sound::WavPlayback& Playback() const { return playback_; }

 private:
  // Reads the WAV through the link and makes its channel; false when there is none.
  bool LoadWave();

  gw::sound::WavPlayback playback_;
};
