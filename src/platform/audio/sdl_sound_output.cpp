// The sound output on SDL2_mixer: each sound channel owns one mixer channel and its chunk.
#include "platform/audio/sdl_sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"

namespace gw::audio::sdl {

// One mixer channel and its chunk, listed in the device so that a change of the master
// level reaches it. A chunk made from PCM plays `samples_`, which it does not own.
class SdlSoundChannel final : public SoundChannel {
 public:
  SdlSoundChannel(std::shared_ptr<Device> device, std::vector<uint8_t> samples, Mix_Chunk* chunk, bool followsMaster)
      : device_(std::move(device)), samples_(std::move(samples)), chunk_(chunk), followsMaster_(followsMaster) {}

  bool Attach() {
    index_ = device_->Claim(this);
    if (index_ < 0) return false;
    Apply();
    return true;
  }

  ~SdlSoundChannel() override {
    if (index_ >= 0) {
      Mix_HaltChannel(index_);
      Mix_SetPanning(index_, 255, 255);
      device_->channels[index_] = nullptr;
    }
    Mix_FreeChunk(chunk_);
  }

  void SetLevel(int level) override {
    level_ = level;
    Apply();
  }
  void SetPan(int pan) override {
    const PanGains g = PanFromLevel(pan);
    Mix_SetPanning(index_, g.left, g.right);
  }
  bool Play(bool loop) override {
    Mix_HaltChannel(index_);
    looping_ = loop;
    return Mix_PlayChannel(index_, chunk_, loop ? -1 : 0) == index_;
  }
  void Stop() override { Mix_HaltChannel(index_); }
  bool IsPlaying() const override { return Mix_Playing(index_) != 0; }
  bool IsLooping() const override { return looping_ && IsPlaying(); }
  double DurationSeconds() const override {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0) return 0.0;
    const int frameBytes = channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return frameBytes > 0 ? static_cast<double>(chunk_->alen) / frameBytes / freq : 0.0;
  }

  // Called when the master level changes. A compressed sound keeps its own level under
  // any master level but a mute: a muted output is silent.
  void Apply() {
    const int master = device_->masterLevel;
    Mix_Volume(index_, MixerVolume(level_, followsMaster_ || master <= kSilence ? master : 0));
  }

 private:
  std::shared_ptr<Device> device_;
  std::vector<uint8_t> samples_;  // what a chunk over PCM plays (the chunk does not own it)
  Mix_Chunk* chunk_;
  bool followsMaster_;
  int index_ = -1;
  int level_ = 0;
  bool looping_ = false;
};

namespace {

// WAV samples and decoded MP3 samples (native order) are both taken as little-endian.
static_assert(std::endian::native == std::endian::little);

SDL_AudioFormat SdlFormat(SampleType type) {
  switch (type) {
    case SampleType::kU8: return AUDIO_U8;
    case SampleType::kS16: return AUDIO_S16LSB;
    case SampleType::kS24:
    case SampleType::kS32: return AUDIO_S32LSB;
    case SampleType::kF32: return AUDIO_F32LSB;
  }
  return AUDIO_S16LSB;
}

// The samples in the device's format, or nothing when SDL cannot convert them or they
// would exceed the limit.
bool ConvertSamples(const WavSound& wav, std::vector<uint8_t>* out) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels)) return false;
  const size_t frames = wav.FrameCount();
  if (frames == 0) return false;
  const WavFormat& f = wav.format;

  // 24-bit samples are widened to 32 bits first, which SDL converts.
  const size_t srcFrameBytes = f.sampleType == SampleType::kS24 ? size_t{4} * f.channels : f.blockAlign;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, SdlFormat(f.sampleType), static_cast<Uint8>(f.channels), static_cast<int>(f.sampleRate),
                        format, static_cast<Uint8>(channels), freq) < 0) {
    return false;
  }
  const size_t srcBytes = frames * srcFrameBytes;
  const size_t bufferBytes = srcBytes * static_cast<size_t>(std::max(cvt.len_mult, 1));
  // Both the source and the converted sound (resampling can multiply the size) stay
  // within the limit.
  if (srcBytes > kMaxSoundBytes || bufferBytes > kMaxSoundBytes || bufferBytes > static_cast<size_t>(INT_MAX)) {
    return false;
  }
  out->assign(bufferBytes, 0);
  if (f.sampleType == SampleType::kS24) {
    const uint8_t* s = wav.data.data();
    uint8_t* d = out->data();
    for (size_t i = 0, n = frames * f.channels; i < n; ++i, s += 3, d += 4) {
      d[0] = 0;
      d[1] = s[0];
      d[2] = s[1];
      d[3] = s[2];
    }
  } else {
    std::memcpy(out->data(), wav.data.data(), srcBytes);
  }
  cvt.buf = out->data();
  cvt.len = static_cast<int>(srcBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  out->resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : srcBytes);
  return !out->empty();
}

class SdlSoundOutput final : public SoundOutput {
 public:
  explicit SdlSoundOutput(std::shared_ptr<Device> device) : device_(std::move(device)) {}

  bool Open() override {
    if (open_) return true;
    open_ = device_->Open();
    return open_;
  }
  bool IsOpen() const override { return open_; }

  void SetMasterLevel(int level) override {
    device_->masterLevel = level;
    if (!open_) return;
    for (SdlSoundChannel* c : device_->channels) {
      if (c) c->Apply();
    }
  }
  int MasterLevel() const override { return device_->masterLevel; }

  void Stop() override {
    if (open_ && !device_->channels.empty()) Mix_HaltChannel(-1);
  }

  std::shared_ptr<SoundChannel> CreateChannel(const WavSound& wav) override {
    if (!open_) return nullptr;
    std::vector<uint8_t> samples;
    if (!ConvertSamples(wav, &samples)) return nullptr;
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
    if (!chunk) return nullptr;
    // The vector's heap block moves with it, so the chunk's pointer stays valid.
    auto channel = std::make_shared<SdlSoundChannel>(device_, std::move(samples), chunk, true);
    return channel->Attach() ? channel : nullptr;
  }

  std::shared_ptr<SoundChannel> CreateCompressedChannel(std::span<const uint8_t> bytes, std::string_view) override {
    if (!open_ || bytes.empty() || bytes.size() > kMaxCompressedBytes) return nullptr;
    // Our own decoders, so the decoded size stays bounded: a WAV (whatever its name says),
    // else MPEG audio.
    WavResult wav = ReadWav(bytes);
    Mp3Result mp3;
    if (!wav) {
      mp3 = DecodeMp3(bytes, kMaxSoundBytes);
      if (!mp3) return nullptr;
      WavFormat& f = wav.sound.format;
      f.formatTag = 1;
      f.channels = mp3.sound.channels;
      f.sampleRate = mp3.sound.sampleRate;
      f.blockAlign = static_cast<uint16_t>(2 * f.channels);
      f.avgBytesPerSec = f.sampleRate * f.blockAlign;
      f.bitsPerSample = 16;
      f.sampleType = SampleType::kS16;
      wav.sound.data = mp3.sound.pcm;
    }
    std::vector<uint8_t> samples;
    if (!ConvertSamples(wav.sound, &samples)) return nullptr;
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
    if (!chunk) return nullptr;
    auto channel = std::make_shared<SdlSoundChannel>(device_, std::move(samples), chunk, false);
    return channel->Attach() ? channel : nullptr;
  }

 private:
  std::shared_ptr<Device> device_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<SoundOutput> CreateSdlSoundOutput(std::shared_ptr<Device> device) {
  return std::make_unique<SdlSoundOutput>(std::move(device));
}

}  // namespace gw::audio::sdl
