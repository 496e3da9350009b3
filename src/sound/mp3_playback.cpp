/*
 * Implements the MP3 playback: Prepare decodes the bytes into a stopped channel and records its
 * length, and Update, called each frame, starts the channel from the timeline's state and stops it
 * again.
 */
#include "sound/mp3_playback.h"

#include <climits>
#include <cmath>

#include "platform/audio/volume.h"
#include "sound/audio_source.h"
#include "sound/timeline_state.h"

namespace gw::sound {

bool Mp3Playback::Prepare(audio::SoundOutput& output, std::string_view name, std::vector<uint8_t> bytes) {
  const std::vector<uint8_t> file = ReadSoundBytes(name, std::move(bytes));
  channel_ = file.empty() ? nullptr : output.CreateCompressedChannel(file, name);
  if (!channel_) return false;
  const double seconds = std::floor(channel_->DurationSeconds());
  // Whole seconds become hundredths, so 12.7 s gives 1200. A length of INT_MAX/100 seconds or more
  // is held at INT_MAX/100*100 so that the multiplication cannot overflow an int.
  duration_ = seconds >= INT_MAX / 100 ? INT_MAX / 100 * 100 : static_cast<int>(seconds) * 100;
  channel_->Stop();
  return true;
}

void Mp3Playback::Update(int timelineState, uint32_t volume, uint32_t balance) {
  if (!channel_) return;
  if (!channel_->IsPlaying() && timelineState == kTimelineSteady) {
    channel_->Play(false);
    // Level and pan are set on each new play, so a changed volume or balance takes effect at the
    // next repeat.
    channel_->SetLevel(audio::Mp3SoundLevel(volume));
    channel_->SetPan(audio::Mp3SoundPan(balance));
  }
  if (timelineState == kTimelineInvisible) channel_->Stop();
}

void Mp3Playback::Stop() {
  if (channel_) channel_->Stop();
}

}  // namespace gw::sound
