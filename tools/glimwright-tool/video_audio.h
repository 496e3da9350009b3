#pragma once
// The sound of a show mixed offline, in show time, for a video: the background music (the
// show's audio files one after another, looping, as the saver's playlist plays them) and the
// sound objects of the slides, which play through an output of our own that the show's
// objects drive exactly as they drive the saver's. Everything comes out as interleaved
// 32-bit float stereo at kAudioRate.
//
// The decoding and resampling are the codec module's (video_codecs.h). Decoding is bounded: a music file is read within its size limit and decoded piece by
// piece as the mix needs it; a sound object's samples count against a budget shared by all
// of them (kMaxOfflineSoundBytes), beyond which further sounds stay silent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "sound/audio_source.h"
#include "video_codecs.h"

class DS_SlideShow_Light;

namespace gw::tool::video {

// What the sound objects of one show may hold decoded (16-bit stereo at kAudioRate): about
// 93 minutes of sound.
inline constexpr size_t kMaxOfflineSoundBytes = size_t{1} << 30;
// Music files up to this length (decoded) are kept after their first play and repeated from
// memory, within kMaxMusicCacheBytes for all of them.
inline constexpr double kMusicCacheSeconds = 10.0;
inline constexpr size_t kMaxMusicCacheBytes = size_t{64} << 20;

// Converts a WAV's samples (any channel count and rate ReadWav accepts) to 16-bit stereo at
// kAudioRate, appending at most `maxFrames`. False when the format cannot be converted.
bool ConvertToStereo(Codecs& codecs, const audio::WavSound& wav, size_t maxFrames, std::vector<int16_t>* out);

// The background music: the show's playable audio files in list order, then again from the
// first (a single file repeats); a file that decodes to nothing is passed over, and when no
// file gives any sound the music is silent.
class MusicTrack {
 public:
  MusicTrack(Codecs& codecs, std::vector<sound::AudioSource> files);
  ~MusicTrack();
  bool empty() const { return files_.empty(); }
  // Adds the next `frames` stereo frames of music, times `gain`, to `out`.
  void MixInto(std::span<float> out, float gain);

 private:
  bool OpenCurrent();
  void Advance();

  struct Entry {
    sound::AudioSource source;
    std::vector<float> cache;  // the whole file decoded, once `cached`
    bool cached = false;
  };
  Codecs& codecs_;
  std::vector<Entry> files_;
  size_t index_ = 0;
  std::unique_ptr<AudioFileDecoder> decoder_;
  std::vector<float> pending_;
  size_t pendingAt_ = 0;
  size_t cachePos_ = 0;
  bool caching_ = false;
  bool playingCache_ = false;
  size_t cacheBytes_ = 0;
  size_t silentFiles_ = 0;  // files in a row that gave no sound
  size_t fileFrames_ = 0;   // frames the current file has given
};

// A sound output without a device: channels hold their samples, and Mix advances every
// playing channel by a stretch of show time. Set as the current sound output while the show
// is loaded and played, it makes the slides' sound objects audible in the video.
class OfflineSoundOutput final : public audio::SoundOutput {
 public:
  explicit OfflineSoundOutput(Codecs& codecs);
  ~OfflineSoundOutput() override;

  bool Open() override { return true; }
  bool IsOpen() const override { return true; }
  void SetMasterLevel(int level) override { master_ = level; }
  int MasterLevel() const override { return master_; }
  void Stop() override;
  std::shared_ptr<audio::SoundChannel> CreateChannel(const audio::WavSound& wav) override;
  std::shared_ptr<audio::SoundChannel> CreateCompressedChannel(std::span<const uint8_t> bytes,
                                                               std::string_view name) override;

  // Adds the next out.size() / 2 frames of every playing channel to `out`.
  void MixInto(std::span<float> out);
  size_t bytesHeld() const { return held_; }
  bool anyChannel() const { return !channels_.empty(); }

 private:
  class Channel;
  std::shared_ptr<audio::SoundChannel> Make(std::vector<int16_t> samples, bool followsMaster);

  Codecs& codecs_;
  int master_ = 0;
  size_t held_ = 0;
  std::vector<std::weak_ptr<Channel>> channels_;
};

// The show's music files made ready as the saver makes them (a usable stored path, else the
// bytes).
std::vector<sound::AudioSource> MusicOf(const DS_SlideShow_Light& show);

}  // namespace gw::tool::video
