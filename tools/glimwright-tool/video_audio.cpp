/*
 * Turns a show's sound into float stereo at kAudioRate for a video. ConvertToStereo reads each WAV
 * sample format as floats and passes them through the codec module's resampler to 16-bit stereo.
 * OfflineSoundOutput uses it for every sound object: it keeps the samples in Channels whose sizes
 * are charged to one shared held_ total, and MixInto adds each live channel to a buffer.
 * MusicTrack plays the show's files in turn through a decoder and copies short files into a
 * per-entry cache, so later passes read from memory. It also counts files that give no sound, so a
 * list that gives none stops mixing. MusicOf builds the list MusicTrack takes.
 */
#include "video_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/ds_string.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_show_light.h"

namespace gw::tool::video {

bool ConvertToStereo(Codecs& codecs, const audio::WavSound& wav, size_t maxFrames, std::vector<int16_t>* out) {
  const audio::WavFormat& f = wav.format;
  const int channels = f.channels;
  // Channel counts and rates outside ReadWav's bounds are refused before a resampler is opened.
  if (channels < 1 || channels > audio::kMaxWavChannels || f.sampleRate < 1 || f.sampleRate > audio::kMaxWavSampleRate)
    return false;
  const size_t frames = wav.FrameCount();
  // Each channel's slot is blockAlign split evenly, so a 6-byte block of 2 channels gives 3 bytes
  // per sample. The slot must hold the sample type's bytes: 1 for U8, 2 for S16, 3 for S24 and 4
  // otherwise.
  const size_t bytesPer = f.blockAlign / static_cast<size_t>(channels);
  const size_t need = f.sampleType == audio::SampleType::kU8    ? 1
                      : f.sampleType == audio::SampleType::kS16 ? 2
                      : f.sampleType == audio::SampleType::kS24 ? 3
                                                                : 4;
  if (bytesPer < need) return false;
  std::unique_ptr<Resampler> resampler = codecs.OpenResampler(channels, static_cast<int>(f.sampleRate));
  if (!resampler) return false;
  // In pieces of about 16384 output frames, so that only a piece of float samples is ever
  // held besides the result, whatever the rate.
  const size_t piece = std::clamp<size_t>(size_t{16384} * f.sampleRate / kAudioRate, 1, 16384);
  // maxFrames counts stereo frames, so the cap on samples is twice that number. Reading stops once
  // the output has reached the cap.
  const size_t limit = maxFrames * kAudioChannels;
  std::vector<float> floats;
  for (size_t start = 0; start < frames && out->size() < limit; start += piece) {
    const size_t count = std::min(piece, frames - start);
    floats.resize(count * static_cast<size_t>(channels));
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* frame = wav.data.data() + (start + i) * f.blockAlign;
      for (int c = 0; c < channels; ++c) {
        const uint8_t* s = frame + static_cast<size_t>(c) * bytesPer;
        float v = 0.0f;
        switch (f.sampleType) {
          // Unsigned 8-bit samples centre on 128, so 0 maps to -1 and 255 to just under 1.
          case audio::SampleType::kU8: v = (static_cast<float>(s[0]) - 128.0f) / 128.0f; break;
          case audio::SampleType::kS16: {
            int16_t x;
            std::memcpy(&x, s, 2);
            v = static_cast<float>(x) / 32768.0f;
            break;
          }
          case audio::SampleType::kS24: {
            // The three little-endian bytes are placed at the top of a 32-bit word and then
            // shifted back down arithmetically, which carries the sign. Bytes 00 00 80 give
            // -8388608, which is -1.0.
            const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                                                   static_cast<uint32_t>(s[2]) << 24) >> 8;
            v = static_cast<float>(x) / 8388608.0f;
            break;
          }
          case audio::SampleType::kS32: {
            int32_t x;
            std::memcpy(&x, s, 4);
            // The division is done in double, because a float cannot hold every 32-bit value.
            v = static_cast<float>(static_cast<double>(x) / 2147483648.0);
            break;
          }
          case audio::SampleType::kF32: {
            std::memcpy(&v, s, 4);
            // NaN and infinities become silence, and values beyond full scale are clipped, so the
            // resampler only ever receives -1 to 1.
            if (!std::isfinite(v)) v = 0.0f;
            v = std::clamp(v, -1.0f, 1.0f);
            break;
          }
        }
        floats[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
      }
    }
    // Each piece is resampled and appended straight to `out`. The empty call after the loop
    // flushes what the converter still holds.
    if (!resampler->Convert(floats, out)) return false;
  }
  // The tail is flushed only while there is room. A piece can overshoot the cap, so the result is
  // then cut to exactly maxFrames frames.
  if (out->size() < limit && !resampler->Convert({}, out)) return false;
  if (out->size() > limit) out->resize(limit);
  return true;
}

// ---- music ----

MusicTrack::MusicTrack(Codecs& codecs, std::vector<sound::AudioSource> files) : codecs_(codecs) {
  // Unplayable files are dropped here, so index_ only ever walks playable entries, and each entry
  // starts uncached.
  for (auto& f : files) {
    if (f.playable()) files_.push_back(Entry{std::move(f), {}, false});
  }
}

MusicTrack::~MusicTrack() = default;

// Clears all per-file play state before picking a source. An entry already marked cached plays
// from memory, which gives false when its cache is empty (a file that gave no sound). Any other
// entry gets a fresh decoder and starts caching.
bool MusicTrack::OpenCurrent() {
  Entry& e = files_[index_];
  pending_.clear();
  pendingAt_ = 0;
  cachePos_ = 0;
  fileFrames_ = 0;
  caching_ = false;
  playingCache_ = e.cached;
  decoder_.reset();
  if (e.cached) return !e.cache.empty();
  audio::SharedBytes bytes = e.source.bytes;
  // A stored file path, when one is set, takes the place of the in-memory bytes.
  if (!e.source.storedFile.empty()) {
    bytes = std::make_shared<const std::vector<uint8_t>>(sound::ReadStoredFile(e.source.storedFile));
  }
  std::string why;
  decoder_ = codecs_.OpenDecoder(bytes, &why);
  if (!decoder_) {
    // Never decodable: remembered as a file without sound.
    e.cached = true;
    return false;
  }
  caching_ = true;
  return true;
}

// Wraps to the first file after the last, so a single file repeats. MixInto checks for an empty
// list before it ever gets here.
void MusicTrack::Advance() {
  decoder_.reset();
  index_ = (index_ + 1) % files_.size();
}

void MusicTrack::MixInto(std::span<float> out, float gain) {
  // Once a whole round of files has given no sound, nothing resets silentFiles_, because this
  // early return comes first. The music then stays silent for good.
  if (files_.empty() || silentFiles_ > files_.size()) return;
  size_t done = 0;
  const size_t frames = out.size() / kAudioChannels;
  // A decoder or cache still in use from the previous call carries on where it stopped.
  bool opened = decoder_ != nullptr || playingCache_;
  while (done < frames) {
    if (!opened) {
      if (!OpenCurrent()) {
        if (++silentFiles_ > files_.size()) return;  // a whole pass without sound
        Advance();
        continue;
      }
      opened = true;
    }
    Entry& e = files_[index_];
    const float* src = nullptr;
    size_t take = 0;
    if (playingCache_) {
      // cachePos_ counts frames, and the take is limited by both the request and what is left of
      // the cache.
      take = std::min(frames - done, e.cache.size() / kAudioChannels - cachePos_);
      src = e.cache.data() + cachePos_ * kAudioChannels;
      cachePos_ += take;
    } else {
      // pending_ is refilled with up to 4096 frames only once it is fully used; pendingAt_ indexes
      // samples, not frames.
      if (pendingAt_ >= pending_.size()) {
        pending_.clear();
        pendingAt_ = 0;
        decoder_->Read(4096, &pending_);
        if (caching_) {
          // One file's cache may hold kMusicCacheSeconds of stereo, which is 10 × 48000 × 2 =
          // 960000 floats. When the first piece does not fit this cap or the all-files total, the
          // partial cache is freed, its bytes are returned to cacheBytes_, and caching stops for
          // this play.
          const size_t limit = static_cast<size_t>(kMusicCacheSeconds * kAudioRate) * kAudioChannels;
          if (e.cache.size() + pending_.size() <= limit &&
              cacheBytes_ + pending_.size() * sizeof(float) <= kMaxMusicCacheBytes) {
            e.cache.insert(e.cache.end(), pending_.begin(), pending_.end());
            cacheBytes_ += pending_.size() * sizeof(float);
          } else {
            cacheBytes_ -= e.cache.size() * sizeof(float);
            std::vector<float>().swap(e.cache);
            caching_ = false;
          }
        }
      }
      take = std::min(frames - done, (pending_.size() - pendingAt_) / kAudioChannels);
      src = pending_.data() + pendingAt_;
      pendingAt_ += take * kAudioChannels;
    }
    // A take of 0 means the source has nothing more to give, and this is treated as the end of the
    // file.
    if (take == 0) {
      // The file has ended: the next one (or this one again) follows.
      if (!playingCache_ && caching_) e.cached = true;
      // A file that gave frames resets the run of silent files, while one that gave none adds to
      // it. More silent files in a row than there are files means none can play.
      silentFiles_ = fileFrames_ > 0 ? 0 : silentFiles_ + 1;
      if (silentFiles_ > files_.size()) return;
      playingCache_ = false;
      opened = false;
      Advance();
      continue;
    }
    float* dst = out.data() + done * kAudioChannels;
    // The music is added onto what the buffer already holds, so the caller must clear or pre-fill
    // it.
    for (size_t i = 0; i < take * kAudioChannels; ++i) dst[i] += src[i] * gain;
    done += take;
    fileFrames_ += take;
  }
}

// ---- sound objects ----

class OfflineSoundOutput::Channel final : public audio::SoundChannel {
 public:
  // The channel owns its converted samples. Make raised the owner's held_ for them, and the
  // destructor lowers it again.
  Channel(OfflineSoundOutput& owner, std::vector<int16_t> samples, bool followsMaster)
      : owner_(owner), samples_(std::move(samples)), followsMaster_(followsMaster) {}
  ~Channel() override { owner_.held_ -= samples_.size() * sizeof(int16_t); }

  void SetLevel(int level) override { level_ = level; }
  void SetPan(int pan) override { pan_ = pan; }
  // Play always restarts from the first frame, and it reports false for a sound with no samples.
  bool Play(bool loop) override {
    position_ = 0;
    loop_ = loop;
    playing_ = !samples_.empty();
    return playing_;
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  bool IsLooping() const override { return playing_ && loop_; }
  double DurationSeconds() const override {
    return static_cast<double>(samples_.size() / kAudioChannels) / kAudioRate;
  }

  // The level gain always applies. The master level applies as well for channels made from WAV
  // data, and for every channel once the master is at or below audio::kSilence. The pan gains are
  // divided by 255 and the samples by 32768, all folded into one float factor per side.
  void MixInto(std::span<float> out, int master) {
    if (!playing_) return;
    double gain = audio::GainFromLevel(level_);
    if (followsMaster_ || master <= audio::kSilence) gain *= audio::GainFromLevel(master);
    const audio::PanGains pan = audio::PanFromLevel(pan_);
    const float left = static_cast<float>(gain * pan.left / 255.0 / 32768.0);
    const float right = static_cast<float>(gain * pan.right / 255.0 / 32768.0);
    const size_t frames = out.size() / kAudioChannels;
    const size_t length = samples_.size() / kAudioChannels;
    size_t done = 0;
    while (done < frames && playing_) {
      // At the end, a looping sound wraps to frame 0 within the same call. A one-shot stops and
      // leaves the rest of `out` untouched.
      if (position_ >= length) {
        if (!loop_) {
          playing_ = false;
          break;
        }
        position_ = 0;
      }
      const size_t take = std::min(frames - done, length - position_);
      const int16_t* src = samples_.data() + position_ * kAudioChannels;
      float* dst = out.data() + done * kAudioChannels;
      for (size_t i = 0; i < take; ++i) {
        dst[2 * i] += static_cast<float>(src[2 * i]) * left;
        dst[2 * i + 1] += static_cast<float>(src[2 * i + 1]) * right;
      }
      position_ += take;
      done += take;
    }
    // A one-shot that ends exactly at the buffer's end is marked stopped now rather than on the
    // next call.
    if (position_ >= length && !loop_) playing_ = false;
  }

 private:
  OfflineSoundOutput& owner_;
  std::vector<int16_t> samples_;
  bool followsMaster_;
  int level_ = 0;
  int pan_ = 0;
  size_t position_ = 0;
  bool loop_ = false;
  bool playing_ = false;
};

OfflineSoundOutput::OfflineSoundOutput(Codecs& codecs) : codecs_(codecs) {}

OfflineSoundOutput::~OfflineSoundOutput() = default;

// Only channels still held by their sounds are stopped; expired entries are skipped.
void OfflineSoundOutput::Stop() {
  for (auto& w : channels_) {
    if (auto c = w.lock()) c->Stop();
  }
}

// held_ is charged before the channel exists, which matches the release in its destructor.
std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::Make(std::vector<int16_t> samples, bool followsMaster) {
  held_ += samples.size() * sizeof(int16_t);
  auto channel = std::make_shared<Channel>(*this, std::move(samples), followsMaster);
  // Channels gone with their sounds are forgotten.
  channels_.erase(std::remove_if(channels_.begin(), channels_.end(), [](const auto& w) { return w.expired(); }),
                  channels_.end());
  // Only a weak reference is kept. The sound object that asked for the channel owns it, and
  // releasing it ends the channel's part in the mix.
  channels_.push_back(channel);
  return channel;
}

// The channel is refused once the shared budget is spent; otherwise the conversion is cut at the
// frames that still fit. With 960 MiB held, room is 64 MiB / 4 bytes per stereo frame = 16777216
// frames.
std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::CreateChannel(const audio::WavSound& wav) {
  if (held_ >= kMaxOfflineSoundBytes) return nullptr;
  const size_t room = (kMaxOfflineSoundBytes - held_) / (sizeof(int16_t) * kAudioChannels);
  std::vector<int16_t> samples;
  if (!ConvertToStereo(codecs_, wav, room, &samples)) return nullptr;
  // Channels made from WAV data follow the master level.
  return Make(std::move(samples), true);
}

std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::CreateCompressedChannel(std::span<const uint8_t> bytes,
                                                                                 std::string_view) {
  if (bytes.empty() || bytes.size() > audio::kMaxCompressedBytes || held_ >= kMaxOfflineSoundBytes) return nullptr;
  // The saver's own decoders, so that a sound plays in the video as it plays on screen: a
  // WAV (whatever its name says), else MPEG audio.
  audio::WavResult wav = audio::ReadWav(bytes);
  audio::Mp3Result mp3;
  // Bytes that are not a WAV are decoded as MP3, and the result is described as 16-bit PCM at its
  // own channel count and rate, so ConvertToStereo handles it the same way.
  if (!wav) {
    mp3 = audio::DecodeMp3(bytes, audio::kMaxSoundBytes);
    if (!mp3) return nullptr;
    audio::WavFormat& f = wav.sound.format;
    f.formatTag = 1;
    f.channels = mp3.sound.channels;
    f.sampleRate = mp3.sound.sampleRate;
    f.blockAlign = static_cast<uint16_t>(2 * f.channels);
    f.avgBytesPerSec = f.sampleRate * f.blockAlign;
    f.bitsPerSample = 16;
    f.sampleType = audio::SampleType::kS16;
    wav.sound.data = mp3.sound.pcm;
  }
  const size_t room = (kMaxOfflineSoundBytes - held_) / (sizeof(int16_t) * kAudioChannels);
  std::vector<int16_t> samples;
  if (!ConvertToStereo(codecs_, wav.sound, room, &samples)) return nullptr;
  // Compressed sounds ignore the master level unless the master is at or below silence.
  return Make(std::move(samples), false);
}

void OfflineSoundOutput::MixInto(std::span<float> out) {
  for (auto& w : channels_) {
    // Every live channel adds into the same buffer, in creation order.
    if (auto c = w.lock()) c->MixInto(out, master_);
  }
}

std::vector<sound::AudioSource> MusicOf(const DS_SlideShow_Light& show) {
  std::vector<sound::AudioSource> files;
  for (const auto& file : show.audioFiles) {
    // Null entries are skipped. The name from the file's data is preferred over its file name, and
    // it is passed as UTF-8 along with the bytes.
    if (!file) continue;
    const std::u16string& name = file->data.name.empty() ? file->fileName : file->data.name;
    files.push_back(sound::PrepareAudioFile(gw::ToUtf8(name), file->data.bytes));
  }
  return files;
}

}  // namespace gw::tool::video
