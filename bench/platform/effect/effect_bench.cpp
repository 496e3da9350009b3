// Effects are parsed once per show load, but drawn many times per frame: the protocol
// (setters, Begin, one pass, End) runs once per effect draw.
#include <benchmark/benchmark.h>

#include "platform/effect/builtin_effects.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_loader.h"
#include "platform/effect/effect_parser.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/recording_device.h"

namespace {

using namespace gw;

void BM_ParseHeatDistortion(benchmark::State& state) {
  const effect::BuiltinEffect* e = effect::FindBuiltinEffect(63);
  for (auto _ : state) {
    effect::ParseResult r = effect::ParseEffect(e->text);
    benchmark::DoNotOptimize(r.ok);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e->text.size()));
}
BENCHMARK(BM_ParseHeatDistortion);

// One effect draw as the flame overlay makes it, on `device`.
void DrawHeat(effect::Effect& fx, gfx::Device& device, const gfx::TexturePtr& scene, const gfx::TexturePtr& bump,
              float p) {
  const gfx::VertexPT quad[4] = {{0, 256, 0, 0, 1}, {0, 0, 0, 0, 0}, {256, 256, 0, 1, 1}, {256, 0, 0, 1, 0}};
  const float offset[2] = {p, -p}, scale[2] = {0.208f, 0.208f};
  fx.SetFloat("stenght", 0.00125f);
  fx.SetFloatArray("Offset", offset, 2);
  fx.SetFloatArray("bump_scale", scale, 2);
  fx.SetTexture("SceneTex", scene);
  fx.SetTexture("Bumpmap", bump);
  fx.SetTechnique("BumpmapDistortLow2");
  uint32_t n = 0;
  fx.Begin(&n);
  for (uint32_t i = 0; i < n; ++i) {
    fx.BeginPass(i);
    device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, gfx::kVertexPT);
    fx.EndPass();
  }
  fx.End();
}

// The runtime's own cost: the recording device does no GPU work.
void BM_ProtocolRecordingDevice(benchmark::State& state) {
  gfx::RecordingDevice device;
  auto fx = effect::LoadEffect(device, 63, {}, nullptr);
  auto tex = device.CreateTexture({64, 64}, {}, false, nullptr);
  float p = 0;
  for (auto _ : state) {
    DrawHeat(*fx, device, tex, tex, p += 0.001f);
    device.ClearCalls();
  }
}
BENCHMARK(BM_ProtocolRecordingDevice);

// A 256 x 256 heat-distortion draw on the headless GL device (llvmpipe without a GPU).
void BM_HeatDistortionHeadless256(benchmark::State& state) {
  gw::Error error;
  auto device = gfx::CreateHeadlessDevice(256, 256, &error);
  if (!device) {
    state.SkipWithError(error.message.c_str());
    return;
  }
  auto fx = effect::LoadEffect(*device, 63, {}, &error);
  std::vector<uint32_t> texels(256 * 256, 0xFF808080u);
  gfx::TextureLevelData level{texels.data(), 0};
  auto tex = device->CreateTexture({256, 256}, {&level, 1}, false, &error);
  device->SetTransform(gfx::TransformKind::Projection, gw::MatrixOrthoOffCenterLH(0, 256, 256, 0, -1, 1));
  float p = 0;
  gfx::Pixels pixels;
  for (auto _ : state) {
    DrawHeat(*fx, *device, tex, tex, p += 0.001f);
    device->ReadPixels(nullptr, &pixels);  // waits for the draw to finish
  }
}
BENCHMARK(BM_HeatDistortionHeadless256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
