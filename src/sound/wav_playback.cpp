/*
 * Implements the WAV playback: Load reads the WAV and makes a channel, Start sets its level and
 * pan without playing, and Update plays or stops the channel from the timeline's state.
 */
#include "sound/wav_playback.h"

#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"
#include "sound/timeline_state.h"

namespace gw::sound {

bool WavPlayback::Load(audio::SoundOutput* output, std::span<const uint8_t> bytes, Error* error) {
  const audio::WavResult wav = audio::ReadWav(bytes);
  // This is recorded before the check, so read() describes this load even when it fails.
  read_ = wav.ok;
  if (!wav) {
    if (error) *error = wav.error;
    return false;
  }
  // The length is taken from the WAV whether or not an output exists.
  duration_ = wav.sound.DurationHundredths();
  channel_ = output ? output->CreateChannel(wav.sound) : nullptr;
  if (!channel_ && error) *error = {kE_MediaNotFound, "WAV: the sound output cannot play this sound"};
  return channel_ != nullptr;
}

void WavPlayback::Start(uint32_t volume, uint32_t balance) {
  if (!channel_) return;
  channel_->SetLevel(audio::WavSoundLevel(volume));
  channel_->SetPan(audio::WavSoundPan(balance));
}

void WavPlayback::Update(int timelineState, bool alwaysOn) {
  if (!channel_) return;
  // A playing channel is only ever stopped here when it loops; a single play runs to its end even
  // if the timeline hides it.
  if (channel_->IsPlaying()) {
    if (timelineState == kTimelineInvisible && channel_->IsLooping()) channel_->Stop();
  } else if (timelineState == kTimelineSteady) {
    // Playing starts from the beginning with looping set by alwaysOn, so an always-on timeline
    // repeats the sound while it stays steady.
    channel_->Play(alwaysOn);
  }
}

void WavPlayback::Stop() {
  if (channel_) channel_->Stop();
}

void WavPlayback::PlayOnce() {
  if (channel_) channel_->Play(false);
}

}  // namespace gw::sound
