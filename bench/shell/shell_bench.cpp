// The shell's own cost per frame (everything but the application's drawing and the
// platform's present), and reading and writing the settings file.
#include <benchmark/benchmark.h>

#include "platform/config/config_data.h"
#include "shell/d3d_screensaver.h"
#include "shell/fakes.h"

namespace {

using namespace gw::shell;

// Sets up a fake platform whose display offers one hardware adapter with two modes, then prepares
// and starts the environment before the loop, so only Render3DEnvironment is timed.
void BM_Render3DEnvironmentPass(benchmark::State& state) {
  testing::FakePlatform platform;
  platform.makeDisplay = [] {
    auto d = std::make_unique<testing::FakeDisplay>();
    d->adapters = {testing::HardwareAdapter({{640, 480}, {1280, 1024}})};
    return d;
  };
  CD3DScreensaver saver(platform);
  saver.Prepare(u"saver /t");
  saver.Start3DEnvironment();
  for (auto _ : state) saver.Render3DEnvironment();
  // The count of presents is logged across all iterations, showing whether each pass presented.
  state.counters["presents"] = static_cast<double>(platform.log.presents);
}
BENCHMARK(BM_Render3DEnvironmentPass);

// Builds a settings document with five values under the key and two screen subkeys, each with five
// values and a 16-byte binary value, then serializes it to text.
std::string TypicalSettings() {
  gw::config::ConfigData data;
  const std::string key = "Software\\Brimvale\\Tessaline\\Screensaver\\";
  for (const char* name : {"\"SoundVolume\"", "\"SoundBalance\"", "\"MuteSound\"", "\"PicPos\"", "AllScreensSame"}) {
    data.WriteDword(key, name, 50);
  }
  for (int m = 1; m <= 2; ++m) {
    const std::string screen = key + "Screen " + std::to_string(m);
    for (const char* name : {"Leave Black", "Disable Hardware", "Width", "Height", "Format"}) {
      data.WriteDword(screen, name, 1024);
    }
    data.WriteBinary(screen, "Adapter ID", std::vector<uint8_t>(16, 0xAB));
  }
  return gw::config::Serialize(data);
}

void BM_ParseSettings(benchmark::State& state) {
  const std::string text = TypicalSettings();
  // Parses the same text each iteration; the result is passed to DoNotOptimize.
  for (auto _ : state) benchmark::DoNotOptimize(gw::config::Parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSettings);

void BM_SerializeSettings(benchmark::State& state) {
  // Parsing happens once outside the loop; only serialization is timed.
  auto data = gw::config::Parse(TypicalSettings());
  for (auto _ : state) benchmark::DoNotOptimize(gw::config::Serialize(*data));
}
BENCHMARK(BM_SerializeSettings);

}  // namespace
