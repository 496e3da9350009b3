// Reads a particle generator (any registered kind, and the test kinds over every
// intermediate generator) from arbitrary bytes, creates two run-time objects on the
// recording device over a picture, plays them (the clock once going back) and draws them
// through the plain background, with and without the blend effect: every failure must be
// the media error, the lists and layers stay within their limits, and what was read
// writes back to bytes that read and write again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../description_round_trip.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/register_classes.h"
#include "particles/ds_air_brush.h"
#include "particles/ds_particle_origin_generator.h"
#include "particles/ds_particles_obj.h"
#include "testing/particle_scene.h"
#include "testing/particle_test_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  ptest::RegisterTestGenerators();
  std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
  auto* generator = dynamic_cast<DS_ParticleGenerator*>(description.get());
  if (generator == nullptr) return 0;
  {
    ptest::ParticleScope scope(64, 48);
    ptest::ParticleScene scene(scope.device, 64, 48, std::vector<uint32_t>(64 * 48, 0xFF204060u));
    gw::srand(static_cast<uint32_t>(size));
    std::vector<std::shared_ptr<DS_ABObj>> objects = {generator->CreateRuntimeObject(),
                                                      generator->CreateRuntimeObject()};
    for (int frame = 1; frame <= 12; ++frame) {
      const float t = frame == 7 ? 0.1f : frame * 0.25f;  // the clock once goes back
      for (const auto& object : objects) {
        object->UpdateFrame(t);
        auto& particles = static_cast<DS_ParticlesObj&>(*object);
        const DS_ParticleGenerator& g = particles.Generator();
        if (g.particles.size() > DS_ParticleGenerator::kMaxParticles) std::abort();
        if (g.emitters.size() > DS_ParticleGenerator::kMaxParticles) std::abort();
        if (auto* o = dynamic_cast<const DS_ParticleOriginGenerator*>(&g)) {
          if (o->origins.size() > DS_ParticleOriginGenerator::kMaxOrigins) std::abort();
        }
        if (particles.LayerCount() > DS_ParticlesObj::kMaxLayers) std::abort();
        for (uint32_t l = 0; l < particles.LayerCount(); ++l) {
          if (particles.LayerQuadCount(l) > DS_ParticlesObj::kMaxLayerQuads) std::abort();
        }
      }
      if (frame % 4 == 0) {
        std::vector<DS_ABObj*> drawn;
        for (const auto& object : objects) drawn.push_back(object.get());
        scene.Frame(drawn);
      }
      if (frame == 6) objects[0]->Restart();
    }
    // The built-in blend effect with every mode the stream might carry.
    DS_ParticleGenerator& second = static_cast<DS_ParticlesObj&>(*objects[1]).Generator();
    if (auto* tex = dynamic_cast<DS_TexParticleGenerator*>(&second)) {
      tex->effectFile.Load({u"common_res.dll", 114});
      objects[1]->PrepareDeviceObjects();
      scene.Frame({objects[1].get()});
    }
    if (auto* brush = dynamic_cast<DS_AirBrush*>(&static_cast<DS_ParticlesObj&>(*objects[0]).Generator())) {
      brush->AddSpot({10, 10, 0});
    }
    std::vector<gw::PictureRect> bounds;
    if (objects[1]->CollectBounds(bounds)) std::abort();
  }
  const std::vector<uint8_t> first = gw::fuzz::WriteDescription(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
  if (again == nullptr || gw::fuzz::WriteDescription(*again) != first) std::abort();
  return 0;
}
