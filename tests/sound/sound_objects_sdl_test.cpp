// A WAV sound object of a show played through the real mixer on SDL's file-writing audio
// driver: what it plays lands in a file of 16-bit stereo samples, read back here. The
// driver is chosen before SDL's audio starts, so this runs in a process of its own.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "classes/register_all_classes.h"
#include "doc/resource_buffer.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "platform/audio/mixer.h"
#include "platform/audio/test_wavs.h"
#include "platform/audio/volume.h"
#include "sound/current_sound_output.h"
#include "sound/ds_sound.h"
#include "sound/ds_wav_constructor.h"
#include "sound/sound_preferences.h"
#include "sound/sound_volume.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The loudest sample written to `file`, and how many bytes it holds.
struct Output {
  int peak = 0;
  size_t bytes = 0;
};
Output ReadOutput(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Output out;
  out.bytes = raw.size();
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    const auto s = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
    out.peak = std::max(out.peak, std::abs(int{s}));
  }
  return out;
}

// Plays a 0.3-second tone object of a show (mode 0: it would loop) for a moment under the
// given preferences, and answers what the device wrote.
Output PlayToneObject(const gw::sound::SoundPreferences& preferences) {
  const fs::path file = fs::temp_directory_path() / ("gw-sound-object-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto mixer = gw::audio::CreateSdlMixer();
    EXPECT_TRUE(mixer->sound().Open());
    gw::sound::ApplyMasterVolume(mixer->sound(), preferences);
    gw::sound::SetCurrentSoundOutput(&mixer->sound());

    gw::StreamWriter w;
    w.WriteUInt32(1);
    w.WriteString(u"tone.wav");
    w.WriteInt64(1);
    w.WriteUInt32(1);
    w.WriteResourceLink({0, u"", gw::audio::testing::ToneWav(0.3), u"tone.wav"});
    for (int section = 0; section < 3; ++section) w.WriteUInt32(0);
    ResourceBuffer buffer(w.Bytes().data(), w.Bytes().size());
    gw::StreamReaderArchive ar(buffer);
    DS_DocResManager store;
    store.Load(ar, 3);
    SetCurrentResourceStore(&store);

    DS_WAV_Constructor wav;
    wav.link.Load({u"tone.wav", 1});
    auto object = wav.CreateRuntimeObject();
    object->Restart();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 25; ++frame) {
      object->UpdateFrame(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
      std::this_thread::sleep_for(20ms);
    }
    object->SetVisible(false);
    object.reset();
    SetCurrentResourceStore(nullptr);
    gw::sound::SetCurrentSoundOutput(nullptr);
  }
  const Output out = ReadOutput(file);
  fs::remove(file);
  return out;
}

TEST(SoundObjectOnTheMixer, PlaysAudiblyAndIsSilentWhenMuted) {
  gw::RegisterAllClasses();
  // Half-amplitude tone: peaks near 16384 at full level.
  const Output loud = PlayToneObject({.volume = 100, .balance = 50, .mute = 0});
  EXPECT_GT(loud.bytes, 4000u) << "the device wrote nothing";
  EXPECT_GT(loud.peak, 15000);
  EXPECT_LT(loud.peak, 17500);

  const Output muted = PlayToneObject({.volume = 100, .balance = 50, .mute = 1});
  EXPECT_GT(muted.bytes, 4000u);
  EXPECT_EQ(muted.peak, 0);
}

}  // namespace
