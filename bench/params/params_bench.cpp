// Per-frame costs of parameters: owners call Set every frame for values that rarely change,
// read scaled values every frame, and advance their speed clocks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "params/media_control_t.h"
#include "params/media_speed_param.h"
#include "params/value_noise.h"

namespace {

class Sink : public MediaControlT<MediaParamTB<unsigned>> {
 public:
  using MediaControlT::MediaControlT;
  void OnChange(MediaControl*) override { benchmark::DoNotOptimize(param_->Value()); }
};

void BM_SetUnchanged(benchmark::State& state) {
  MediaParamT<unsigned> p(1920);
  Sink a(&p), b(&p);
  for (auto _ : state) {
    p.Set(1920);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetUnchanged);

// A change walks the list: undo control, self-observer (scaled), then `controls` more.
void BM_SetScaledChanged(benchmark::State& state) {
  UINTSclaleTo<float> p(0, 0.01f);
  std::vector<std::unique_ptr<Sink>> sinks;
  for (int i = 0; i < state.range(0); ++i) sinks.push_back(std::make_unique<Sink>(&p));
  unsigned v = 0;
  for (auto _ : state) {
    p.Set(++v);
    benchmark::DoNotOptimize(p.Scaled());
  }
}
BENCHMARK(BM_SetScaledChanged)->Arg(0)->Arg(3);

void BM_Advance(benchmark::State& state) {
  MediaSpeedParam speed(50, 0.02f);
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    speed.Advance(t);
    benchmark::DoNotOptimize(speed.Position());
  }
}
BENCHMARK(BM_Advance);

void BM_FractalNoise4(benchmark::State& state) {
  float x = 0;
  for (auto _ : state) {
    x += 16.7f;
    benchmark::DoNotOptimize(gw::FractalNoise(x, 75, 0.5f, 4));
  }
}
BENCHMARK(BM_FractalNoise4);

}  // namespace

BENCHMARK_MAIN();
