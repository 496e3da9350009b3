// The player on the built-in demo show, on the headless device at 1920 × 1080: the three
// start-up frames (start-up picture, reading the show with its pictures, the first show
// frame), and one steady frame of the playing show. Each measured step ends by reading the
// back buffer, so the GPU's work is inside the timing; BM_ReadBack is that read alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/screen_player.h"
#include "backgrounds/current_device.h"
#include "demo/demo_show.h"
#include "classes/register_all_classes.h"
#include "doc/store/current_store.h"
#include "platform/gfx/gl/gl_devices.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

std::unique_ptr<gw::gfx::Device> Device(benchmark::State& state) {
  gw::Error error;
  auto device = gw::gfx::CreateHeadlessDevice(kWidth, kHeight, &error);
  if (!device) state.SkipWithError(error.message.c_str());
  return device;
}

gw::app::PlayerServices DemoServices() {
  gw::app::PlayerServices services;
  services.showBytes = [](std::span<const uint8_t>* out) {
    *out = gw::demo::DemoShowBytes();
    return gw::Error{gw::kS_OK, {}};
  };
  services.picturePosition = [] { return 2; };
  return services;
}

void Select(gw::app::ScreenPlayer& player, gw::gfx::Device* device) {
  gw::SetCurrentDevice(device);
  gw::SetCurrentScreenView(&player.view());
  if (player.store()) SetCurrentResourceStore(player.store());
}

void BM_DemoStartUp(benchmark::State& state) {
  gw::RegisterAllClasses();
  auto device = Device(state);
  if (!device) return;
  const gw::app::PlayerServices services = DemoServices();
  gw::gfx::Pixels pixels;
  for (auto _ : state) {
    auto player = std::make_unique<gw::app::ScreenPlayer>();
    player->SetServices(&services);
    Select(*player, device.get());
    for (int frame = 0; frame < 3; ++frame) {
      const gw::Error e = player->Draw(*device, 0.0f);
      if (e.code != gw::kS_OK) state.SkipWithError(e.message.c_str());
    }
    device->ReadPixels(nullptr, &pixels);
    state.PauseTiming();
    SetCurrentResourceStore(nullptr);
    player.reset();
    state.ResumeTiming();
  }
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
}
BENCHMARK(BM_DemoStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DemoFrame(benchmark::State& state) {
  gw::RegisterAllClasses();
  auto device = Device(state);
  if (!device) return;
  const gw::app::PlayerServices services = DemoServices();
  gw::app::ScreenPlayer player;
  player.SetServices(&services);
  Select(player, device.get());
  float t = 0;
  for (int frame = 0; frame < 3; ++frame) player.Draw(*device, t);
  gw::gfx::Pixels pixels;
  for (auto _ : state) {
    player.Draw(*device, t += 1.0f / 60.0f);
    device->ReadPixels(nullptr, &pixels);
  }
  SetCurrentResourceStore(nullptr);
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& state) {
  auto device = Device(state);
  if (!device) return;
  gw::gfx::Pixels pixels;
  for (auto _ : state) device->ReadPixels(nullptr, &pixels);
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
