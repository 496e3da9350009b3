// Reading a show's JSON form as `compile` does, for hostile shapes that once took time
// quadratic in their length: a camera with N key points (a long list of small records) and
// a record with N keys. Each runs at N = 100 000 and 400 000; linear reading shows as the
// same time per element at both sizes (the "ns_per_element" counter), so the larger takes
// about four times as long, not sixteen.
#include <benchmark/benchmark.h>

#include <string>

#include "classes/register_all_classes.h"
#include "show_document.h"

namespace {

std::string KeyPointShow(size_t points) {
  std::string text =
      R"({"root": {"class": "DS_SlideShow_Light", "version": 1, "slides": [{"class": "DS_SlideContainer",
      "version": 5, "background": {"class": "DS_2D_Light", "version": 3, "camera": {"version": 3, "keyPoints": [)";
  for (size_t i = 0; i < points; ++i) {
    if (i > 0) text += ",";
    text += R"({"unused": 0, "position": {"x": )" + std::to_string(i % 1000) +
            R"(, "y": 2.5, "z": 0}, "duration": 1})";
  }
  text += "]}}}]}}";
  return text;
}

// A slide record of N unknown keys: refused at its end, after every key was looked at.
std::string WideRecordShow(size_t keys) {
  std::string text = R"({"root": {"class": "DS_SlideShow_Light", "version": 1, "slides": [{"class": "DS_SlideContainer",
      "version": 5, )";
  for (size_t i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
  text += R"("background": {"class": "DS_2D_Light", "version": 3}}]}})";
  return text;
}

void Run(benchmark::State& state, const std::string& text, bool expectOk) {
  gw::RegisterAllClasses();
  for (auto _ : state) {
    gw::tool::Show show;
    std::string error;
    const bool ok = gw::tool::ShowFromJson(text, &show, &error);
    if (ok != expectOk) state.SkipWithError(("unexpected result: " + error).c_str());
    benchmark::DoNotOptimize(ok);
  }
  state.counters["json_mib"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_CompileKeyPoints(benchmark::State& state) {
  Run(state, KeyPointShow(static_cast<size_t>(state.range(0))), true);
}
BENCHMARK(BM_CompileKeyPoints)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompileWideRecord(benchmark::State& state) {
  Run(state, WideRecordShow(static_cast<size_t>(state.range(0))), false);
}
BENCHMARK(BM_CompileWideRecord)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
