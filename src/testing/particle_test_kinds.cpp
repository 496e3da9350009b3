/*
 * Implements the drawing side of two test particle kinds and registers all seven kinds. The
 * fountain, in `BindResources`, sets up one layer and one emitter; each `Update` emits, resizes
 * the layer to the particle count and writes one quad per particle, and `Draw` draws that layer.
 * The origins kind writes one quad per origin in `Draw` itself, then draws. Both must have
 * `BindResources` called first, since it sets the layer count the later calls index.
 */
#include "testing/particle_test_kinds.h"

#include "doc/register_classes.h"
#include "particles/ds_particles_obj.h"

namespace ptest {

void GwTestFountain::BindResources(DS_ParticlesObj& obj) {
  DS_StaticGenerator::BindResources(obj);
  obj.SetLayerCount(1);
  // Only adds an emitter when there is none, so binding again does not create a second; it starts
  // at the current value of `position`.
  if (emitters.empty()) emitters.emplace_back(position.Value());
}

void GwTestFountain::Update(float objectTime, DS_ParticlesObj& obj) {
  DS_StaticGenerator::Update(objectTime, obj);
  // Emitting comes first so the layer is sized to this frame's particle count.
  EmitAlongEmitters(Clock());
  const auto n = static_cast<uint32_t>(particles.size());
  obj.ResizeLayer(0, n);
  // If the lock fails the layer keeps its new size but is not written, and the unlock is skipped.
  if (!obj.LockLayer(0)) return;
  const float k = Timeline().Intensity();
  for (uint32_t i = 0; i < n; ++i) ParticleQuad(obj, color, particles[i], 0, i, size.Scaled(), k);
  obj.UnlockLayer(0);
}

void GwTestFountain::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  DrawLayer(renderContext, obj, CurrentFrame(0));
}

void GwTestOrigins::BindResources(DS_ParticlesObj& obj) {
  DS_ParticleOriginGenerator::BindResources(obj);
  obj.SetLayerCount(1);
}

void GwTestOrigins::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  const auto n = static_cast<uint32_t>(origins.size());
  obj.ResizeLayer(0, n);
  // On a failed lock the quads are not rewritten, but the layer is still drawn below.
  if (obj.LockLayer(0)) {
    for (uint32_t i = 0; i < n; ++i) {
      // The quad is square, e.g. `originExtra` 4 and an origin size 0.5 give a side of 2.
      const float side = static_cast<float>(originExtra.Value()) * origins[i].size;
      ::ParticleQuad quad = gw::QuadCentred(origins[i].position, side, side);
      quad.SetColor(gw::ParticleColor(color.color.Value(), origins[i].opacity));
      obj.WriteQuad(quad, 0, i);
    }
    obj.UnlockLayer(0);
  }
  DrawLayer(renderContext, obj, CurrentFrame(0));
}

}  // namespace ptest

using ptest::GwTestAirBrush;
using ptest::GwTestFountain;
using ptest::GwTestOrigins;
using ptest::GwTestPath;
using ptest::GwTestRect;
using ptest::GwTestRegion;
using ptest::GwTestString;
// Each macro defines the `GwRegisterClass_<Kind>` function called in `RegisterTestGenerators`.
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestFountain)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestRect)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestAirBrush)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestOrigins)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestRegion)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestString)
GW_DEFINE_CLASS_READER(ObjectRegistry, GwTestPath)

namespace ptest {

void RegisterTestGenerators() {
  // The lambda runs once, on the first call, and function-local static initialisation makes that
  // hold across threads too; later calls do nothing.
  static const bool done = [] {
    GwRegisterClass_GwTestFountain();
    GwRegisterClass_GwTestRect();
    GwRegisterClass_GwTestAirBrush();
    GwRegisterClass_GwTestOrigins();
    GwRegisterClass_GwTestRegion();
    GwRegisterClass_GwTestString();
    GwRegisterClass_GwTestPath();
    return true;
  }();
  (void)done;
}

}  // namespace ptest
