// Per-frame cost of a slide's run-time objects beyond their own work: the timeline to
// object time, the virtual Update, the loop times; and creating an object from its
// description (clone included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "objects/ds_abobj.h"
#include "objects/scene_object_list.h"

namespace {

// A minimal description class. Serialize writes only the common object block, Clone
// copy-constructs the description, and CreateRuntimeObject makes a BenchObj from it.
class BenchKind final : public DS_ABObj_Constructor {
 public:
  std::u16string_view ClassName() const override { return u"GwBenchKind"; }
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t) override { SerializeObjectBlock(ar); }
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override {
    return std::make_unique<BenchKind>(*this);
  }
};

// Render, Signal and FitToPicture do nothing, so a frame costs only the shared object machinery
// plus Update. Update stores object time times Intensity in phase, which keeps the intensity read
// from being dropped.
class BenchObj final : public DS_ABObj {
 public:
  explicit BenchObj(std::unique_ptr<DS_ABObj_Constructor> d) : DS_ABObj(std::move(d)) {}
  void Render(DS_ABRender&) override {}
  void Signal(int32_t, int32_t) override {}
  void FitToPicture() override {}
  void Update(float objectTime) override { phase = objectTime * Intensity(); }
  float phase = 0;
};

std::shared_ptr<DS_ABObj> BenchKind::CreateRuntimeObject() const {
  return DS_ABObj::Create<BenchObj>(*this);
}

// The argument sets the timeline mode, and each envelope is built from e; for example, e = 2 gives
// {2, 2.8, 2.2, 2.6}. All 100 objects come from the same description.
void BM_ObjectsFrame(benchmark::State& state) {
  BenchKind description;
  description.Timeline().mode.Set(static_cast<int>(state.range(0)));
  for (int e = 0; e < 8; ++e)
    description.Timeline().InsertEnvelope({e * 1.0f, e + 0.8f, e + 0.2f, e + 0.6f});
  std::vector<gw::SceneObjectRef> objects;
  for (int i = 0; i < 100; ++i) objects.push_back(description.CreateRuntimeObject());
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    // The loop time passed here wraps every 10 seconds; for example, t = 10.5 passes 0.5.
    gw::UpdateSceneObjects(objects, t, std::fmod(t, 10.0f));
    benchmark::DoNotOptimize(objects.front().get());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ObjectsFrame)->Arg(0)->Arg(1)->Arg(2);

// Each iteration creates an object from a named description with eight envelopes and drops it at
// once, so both creation and destruction are timed.
void BM_CreateRuntimeObject(benchmark::State& state) {
  BenchKind description;
  description.name = u"Wave brush";
  for (int e = 0; e < 8; ++e)
    description.Timeline().InsertEnvelope({e * 1.0f, e + 0.8f, e + 0.2f, e + 0.6f});
  for (auto _ : state) benchmark::DoNotOptimize(description.CreateRuntimeObject());
}
BENCHMARK(BM_CreateRuntimeObject);

}  // namespace
