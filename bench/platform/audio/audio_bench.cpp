// What loading a sound costs when its slide starts: reading the WAV, decoding an MP3, and
// making their channels (conversion to the device's format) on SDL's silent audio driver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/audio/mixer.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/test_wavs.h"
#include "platform/audio/wav_reader.h"

namespace {

using namespace gw::audio;
using namespace gw::audio::testing;

std::vector<uint8_t> WavWithChunks(int extraChunks) {
  std::vector<uint8_t> c;
  for (int i = 0; i < extraChunks; ++i) PutChunk(c, "LIST", std::vector<uint8_t>(13, 'x'));
  PutChunk(c, "fmt ", FmtBody({.channels = 2, .rate = 44100, .bits = 16}));
  PutChunk(c, "data", std::vector<uint8_t>(352800));
  return Riff(c);
}

void BM_ReadWav(benchmark::State& state) {
  const auto file = WavWithChunks(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadWav(file));
}
BENCHMARK(BM_ReadWav)->Arg(0)->Arg(1000);

// Arguments: seconds, channels, sample rate.
void BM_CreateChannel(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto mixer = CreateSdlMixer();
  if (!mixer->sound().Open()) {
    state.SkipWithError("no audio driver");
    return;
  }
  const auto file = ToneWav(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)),
                            static_cast<uint32_t>(state.range(2)));
  const WavResult wav = ReadWav(file);
  for (auto _ : state) benchmark::DoNotOptimize(mixer->sound().CreateChannel(wav.sound));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wav.sound.data.size()));
}
BENCHMARK(BM_CreateChannel)->Args({2, 2, 44100})->Args({2, 1, 22050})->Args({10, 2, 48000})->Unit(benchmark::kMillisecond);

// Argument: seconds of MP3 (44.1 kHz mono frames of 128 kbit/s).
void BM_DecodeMp3(benchmark::State& state) {
  const auto file = SilentMp3(static_cast<int>(state.range(0) * 44100 / 1152));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeMp3(file, kMaxSoundBytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeMp3)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

// An MP3 sound object's channel: decoding plus conversion to the device's stereo.
void BM_CreateCompressedChannel(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto mixer = CreateSdlMixer();
  if (!mixer->sound().Open()) {
    state.SkipWithError("no audio driver");
    return;
  }
  const auto file = SilentMp3(static_cast<int>(state.range(0) * 44100 / 1152));
  for (auto _ : state) benchmark::DoNotOptimize(mixer->sound().CreateCompressedChannel(file, "song.mp3"));
}
BENCHMARK(BM_CreateCompressedChannel)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
