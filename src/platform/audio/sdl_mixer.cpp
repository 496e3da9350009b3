// The mixer on SDL2_mixer: the music stream is the mixer's music, each sound channel owns
// one mixer channel. The only file that includes the SDL audio headers.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/audio/music_events.h"
#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"

namespace gw::audio {

namespace {

// ---- Music events: written by the audio thread, read on the main thread. ----

std::atomic<uint32_t> gEventType{0};
std::atomic<int> gPending{0};
// Set while the main thread itself stops or replaces the music: the mixer reports that
// through the finished hook too, but it is not a completion.
std::atomic<bool> gSuppress{false};

void SDLCALL OnMusicFinished() {
  if (gSuppress.load()) return;
  gPending.fetch_add(1);
  SDL_Event event{};
  event.type = gEventType.load();
  event.user.code = kMusicComplete;
  if (event.type != 0) SDL_PushEvent(&event);
}

// Runs `f` with the finished hook muted.
template <typename F>
void Quietly(F&& f) {
  gSuppress.store(true);
  f();
  gSuppress.store(false);
}

// ---- The device, shared by the music, the output and every channel. ----

class SdlSoundChannel;

struct Device {
  bool open = false;
  int masterLevel = 0;
  std::vector<SdlSoundChannel*> channels;  // index = mixer channel; null when free

  bool Open() {
    if (open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(0);
    open = true;
    return true;
  }

  ~Device() {
    if (!open) return;
    Quietly([] {
      Mix_HookMusicFinished(nullptr);
      Mix_HaltMusic();
    });
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Claim(SdlSoundChannel* channel) {
    auto it = std::find(channels.begin(), channels.end(), nullptr);
    if (it != channels.end()) {
      *it = channel;
      return static_cast<int>(it - channels.begin());
    }
    if (channels.size() >= 256) return -1;
    channels.push_back(channel);
    Mix_AllocateChannels(static_cast<int>(channels.size()));
    return static_cast<int>(channels.size()) - 1;
  }
};

// ---- Sound channels ----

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

  // Called when the master level changes.
  void Apply() {
    Mix_Volume(index_, MixerVolume(level_, followsMaster_ ? device_->masterLevel : 0));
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
  if (srcBytes > kMaxSoundBytes || bufferBytes > static_cast<size_t>(INT_MAX)) return false;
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
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return nullptr;
    auto channel = std::make_shared<SdlSoundChannel>(device_, std::vector<uint8_t>{}, chunk, false);
    return channel->Attach() ? channel : nullptr;
  }

 private:
  std::shared_ptr<Device> device_;
  bool open_ = false;
};

// ---- Music ----

Mix_MusicType TypeFromName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return MUS_NONE;
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mp3" || ext == "mp2" || ext == "mpga") return MUS_MP3;
  if (ext == "wav") return MUS_WAV;
  if (ext == "ogg" || ext == "oga") return MUS_OGG;
  if (ext == "flac") return MUS_FLAC;
  return MUS_NONE;
}

class SdlMusicStream final : public MusicStream {
 public:
  explicit SdlMusicStream(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  ~SdlMusicStream() override { Release(); }

  bool Open() override {
    if (open_) return true;
    if (!device_->Open()) return false;
    if (gEventType.load() == 0) {
      const Uint32 type = SDL_RegisterEvents(1);
      if (type == static_cast<Uint32>(-1)) return false;
      gEventType.store(type);
    }
    gPending.store(0);
    Mix_HookMusicFinished(OnMusicFinished);
    open_ = true;
    return true;
  }
  bool IsOpen() const override { return open_; }

  bool PlayMemory(SharedBytes bytes, std::string_view name) override {
    if (!open_ || !bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX)) return false;
    Unload();
    const Mix_MusicType hint = TypeFromName(name);
    for (Mix_MusicType type : {hint, MUS_NONE}) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      if (!rw) return false;
      // The stream reads the bytes while it plays: it keeps them and the reader, and
      // closes the reader itself once the music is freed.
      Mix_Music* music = Mix_LoadMUSType_RW(rw, type, 0);
      if (music) {
        music_ = music;
        rw_ = rw;
        bytes_ = std::move(bytes);
        return Start();
      }
      SDL_RWclose(rw);
      if (hint == MUS_NONE) break;
    }
    return false;
  }

  bool PlayFile(const std::filesystem::path& path) override {
    if (!open_) return false;
    Unload();
    music_ = Mix_LoadMUS(path.c_str());
    return music_ && Start();
  }

  void Rewind() override {
    if (open_ && music_) Start();
  }
  void Stop() override {
    if (!open_) return;
    Quietly([] { Mix_HaltMusic(); });
    gPending.store(0);
  }
  void Release() override {
    if (!open_) return;
    Stop();
    Unload();
    Mix_HookMusicFinished(nullptr);
    open_ = false;
  }

  int NextEvent() override { return open_ ? NextMusicEvent() : -1; }

  void SetLevel(int level) override {
    level_ = level;
    if (open_) Mix_VolumeMusic(MixerVolume(level));
  }
  bool IsPlaying() const override { return open_ && Mix_PlayingMusic() != 0; }

 private:
  bool Start() {
    bool ok = false;
    Quietly([&] { ok = Mix_PlayMusic(music_, 0) == 0; });
    // A completion of what played before must not advance the playlist a second time.
    gPending.store(0);
    Mix_VolumeMusic(MixerVolume(level_));
    return ok;
  }
  void Unload() {
    if (music_) {
      Quietly([&] { Mix_FreeMusic(music_); });
      music_ = nullptr;
    }
    if (rw_) SDL_RWclose(rw_);
    rw_ = nullptr;
    bytes_.reset();
  }

  std::shared_ptr<Device> device_;
  bool open_ = false;
  Mix_Music* music_ = nullptr;
  SDL_RWops* rw_ = nullptr;
  SharedBytes bytes_;
  int level_ = 0;
};

class SdlMixer final : public Mixer {
 public:
  SdlMixer() : device_(std::make_shared<Device>()), music_(device_), sound_(device_) {}
  MusicStream& music() override { return music_; }
  SoundOutput& sound() override { return sound_; }

 private:
  std::shared_ptr<Device> device_;
  SdlMusicStream music_;
  SdlSoundOutput sound_;
};

}  // namespace

uint32_t MusicEventType() { return gEventType.load(); }

int NextMusicEvent() {
  int pending = gPending.load();
  while (pending > 0) {
    if (gPending.compare_exchange_weak(pending, pending - 1)) return kMusicComplete;
  }
  return -1;
}

std::unique_ptr<Mixer> CreateSdlMixer() { return std::make_unique<SdlMixer>(); }

}  // namespace gw::audio
