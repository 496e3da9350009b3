// The particle engine's costs:
//   - CPU: one update of 10 000 live particles (each with the generator's three processes:
//     age limit, fade, motion), alone and with the fill of their quads into a layer;
//   - GPU on llvmpipe, at 1920 x 1080: a slide's frame (picture, read back) with 2 000 live
//     particles of 24 pixels drawn plainly, next to the same slide without them and with
//     one full-screen textured quad instead, and with the particles composed through the
//     normal blend mode's render target.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "areafx/area_bench_slide.h"
#include "base/random.h"
#include "particles/ds_particles_obj.h"
#include "platform/gfx/recording_device.h"
#include "testing/particle_scene.h"
#include "testing/particle_test_kinds.h"

namespace {

// A fountain holding `count` particles spread over the picture, none of which dies or is
// born while the benchmark runs.
ptest::GwTestFountain Spray(size_t count, float w, float h) {
  gw::srand(1);
  ptest::GwTestFountain g;
  g.lifetime.Set(100000);
  g.speed.Set(60);
  g.size.Set(24);
  g.emitting.Load(0);
  g.color.color.Load(0x0080E0FF);
  Particle emitter;
  for (size_t i = 0; i < count; ++i) {
    Particle& p = g.particles.emplace_back(D3DXVECTOR3{gw::randf(0, w), gw::randf(0, h), 0});
    g.InitParticle(p, emitter);
  }
  return g;
}

void BM_Update10000Particles(benchmark::State& state) {
  ptest::GwTestFountain g = Spray(10000, 1920, 1080);
  float t = 0;
  for (auto _ : state) {
    g.timeSpeed.Advance(t += 1.0f / 60);
    UpdateParticleList(g.particles, g.Step());
    benchmark::DoNotOptimize(g.particles.data());
  }
  state.counters["particles"] = static_cast<double>(g.particles.size());
}
BENCHMARK(BM_Update10000Particles)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndFill10000Particles(benchmark::State& state) {
  ptest::ParticleScope scope(1920, 1080);
  std::shared_ptr<DS_ABObj> obj = Spray(10000, 1920, 1080).CreateRuntimeObject();
  float t = 0;
  for (auto _ : state) obj->UpdateFrame(t += 1.0f / 60);
  state.counters["quads"] = static_cast<double>(static_cast<DS_ParticlesObj&>(*obj).LayerQuadCount(0));
}
BENCHMARK(BM_UpdateAndFill10000Particles)->Unit(benchmark::kMicrosecond);

enum class Content { kNothing, kFullScreenQuad, kParticles, kParticlesNormalBlend };

class ParticleSlide : public areabench::BenchSlide {
 public:
  ParticleSlide(gw::gfx::Device& device, Content content) : BenchSlide(device), content_(content) {
    const ResourceKey dot = ptest::AddPicture(store_, 32, 32, ptest::SoftDot(32));
    if (content == Content::kParticles || content == Content::kParticlesNormalBlend) {
      ptest::GwTestFountain g = Spray(2000, areabench::kW, areabench::kH);
      g.textures.emplace_back(dot);
      if (content == Content::kParticlesNormalBlend) g.effectFile.Load({u"common_res.dll", 114});
      object_ = g.CreateRuntimeObject();
      drawables_.push_back(object_.get());
    } else if (content == Content::kFullScreenQuad) {
      texture_ = store_.GetTextureSet(dot)->Frame(0);
      const float w = areabench::kW, h = areabench::kH;
      const uint32_t c = 0x80FFFFFFu;
      quad_.vertices[0] = {0, h, 0, c, 0, 1};
      quad_.vertices[1] = {0, 0, 0, c, 0, 0};
      quad_.vertices[2] = {w, h, 0, c, 1, 1};
      quad_.vertices[3] = {w, 0, 0, c, 1, 0};
      quad_.texture = texture_;
    }
  }
  ~ParticleSlide() { object_.reset(); }

  void Frame(float t) {
    if (object_) object_->UpdateFrame(t);
    const bool quad = content_ == Content::kFullScreenQuad;
    DrawFrame(drawables_, 0, quad ? std::span<const gw::TexturedQuad>(&quad_, 1) : std::span<const gw::TexturedQuad>());
  }

 private:
  Content content_;
  std::shared_ptr<DS_ABObj> object_;
  std::vector<gw::SceneDrawable*> drawables_;
  gw::gfx::TexturePtr texture_;
  gw::TexturedQuad quad_;
};

void BM_FrameWithoutParticles(benchmark::State& state) {
  areabench::MeasureFrames(state, [](gw::gfx::Device& d) { return std::make_unique<ParticleSlide>(d, Content::kNothing); });
}
void BM_FrameWithOneFullScreenQuad(benchmark::State& state) {
  areabench::MeasureFrames(state,
                           [](gw::gfx::Device& d) { return std::make_unique<ParticleSlide>(d, Content::kFullScreenQuad); });
}
void BM_FrameWith2000Particles(benchmark::State& state) {
  areabench::MeasureFrames(state, [](gw::gfx::Device& d) { return std::make_unique<ParticleSlide>(d, Content::kParticles); });
}
void BM_FrameWith2000ParticlesNormalBlend(benchmark::State& state) {
  areabench::MeasureFrames(
      state, [](gw::gfx::Device& d) { return std::make_unique<ParticleSlide>(d, Content::kParticlesNormalBlend); });
}
BENCHMARK(BM_FrameWithoutParticles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithOneFullScreenQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameWith2000Particles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameWith2000ParticlesNormalBlend)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
