// The mixer on SDL2_mixer: the music stream and the sound output over one shared device.
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_device.h"
#include "platform/audio/sdl_music_stream.h"
#include "platform/audio/sdl_sound_output.h"

namespace gw::audio {

namespace {

class SdlMixer final : public Mixer {
 public:
  SdlMixer()
      : device_(std::make_shared<sdl::Device>()),
        music_(sdl::CreateSdlMusicStream(device_)),
        sound_(sdl::CreateSdlSoundOutput(device_)) {}
  ~SdlMixer() override {
    sound_.reset();
    music_.reset();
  }
  MusicStream& music() override { return *music_; }
  SoundOutput& sound() override { return *sound_; }

 private:
  std::shared_ptr<sdl::Device> device_;
  std::unique_ptr<MusicStream> music_;
  std::unique_ptr<SoundOutput> sound_;
};

}  // namespace

std::unique_ptr<Mixer> CreateSdlMixer() { return std::make_unique<SdlMixer>(); }

}  // namespace gw::audio
