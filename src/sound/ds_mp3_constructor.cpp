/*
 * Reads and writes the MP3 sound description and drives its playback. Start decodes once through
 * the current output, UpdateSound passes the timeline state and levels to the playback, and Stop
 * halts it.
 */
#include "sound/ds_mp3_constructor.h"

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "platform/audio/mixer.h"
#include "sound/current_sound_output.h"

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_MP3_Constructor)

DS_MP3_Constructor::DS_MP3_Constructor() = default;

DS_MP3_Constructor::DS_MP3_Constructor(const DS_MP3_Constructor& other)
    : DS_Sound_Ctrl(other), source(other.source) {}

DS_MP3_Constructor::~DS_MP3_Constructor() = default;

void DS_MP3_Constructor::Serialize(gw::Archive& ar, uint32_t) {
  ar.Blob("source", source);
  SerializeSoundBlock(ar);
}

std::unique_ptr<DS_ABObj_Constructor> DS_MP3_Constructor::Clone() const {
  return std::make_unique<DS_MP3_Constructor>(*this);
}

void DS_MP3_Constructor::Start() {
  gw::audio::SoundOutput* output = gw::sound::CurrentSoundOutput();
  // Prepare runs only when nothing is prepared yet and the output is open. A failed Prepare leaves
  // the timeline as it was read.
  if (!playback_.prepared() && output != nullptr && output->IsOpen() &&
      playback_.Prepare(*output, gw::ToUtf8(source.name), source.bytes)) {
    SetPlayingLength(playback_.durationHundredths());
  }
  // Stops even after a fresh decode, so actual playing waits for UpdateSound.
  playback_.Stop();
}

void DS_MP3_Constructor::Stop() { playback_.Stop(); }

void DS_MP3_Constructor::UpdateSound(float) {
  playback_.Update(Timeline().CurrentState(), volume.Value(), balance.Value());
}
