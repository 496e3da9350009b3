// Per-frame timeline cost of a slide: every object's Advance, Intensity and state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "objects/ds_time_line_control.h"

namespace {

// Sets up 100 timelines with the mode taken from the argument, fade style 2 and eight envelopes;
// Reset runs after the envelopes are inserted. Each frame sums Advance, Intensity and state into
// one value, so none of the calls can be dropped.
void BM_TimelineFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<DS_TimeLineControl>> timelines;
  for (int i = 0; i < 100; ++i) {
    auto tl = std::make_unique<DS_TimeLineControl>();
    tl->mode.Set(mode);
    tl->fadeStyle.Set(2);
    for (int e = 0; e < 8; ++e) tl->InsertEnvelope({e * 1.0f, e + 0.8f, e + 0.2f, e + 0.6f});
    tl->Reset();
    timelines.push_back(std::move(tl));
  }
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    float sum = 0;
    for (auto& tl : timelines) {
      sum += tl->Advance(t) + tl->Intensity() + static_cast<float>(tl->CurrentState());
      // Truncating t / 10 to int removes whole 10-second spans; for example, t = 23.4 gives
      // roughly 3.4.
      tl->SetLoopTime(t - 10.0f * static_cast<float>(static_cast<int>(t / 10.0f)));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TimelineFrame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
