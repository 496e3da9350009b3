#include "testing/particle_test_kinds.h"

#include "doc/register_classes.h"
#include "particles/ds_particles_obj.h"

namespace ptest {

void TestFountain::BindResources(DS_ParticlesObj& obj) {
  DS_StaticGenerator::BindResources(obj);
  obj.SetLayerCount(1);
  if (emitters.empty()) emitters.emplace_back(position.Value());
}

void TestFountain::Update(float objectTime, DS_ParticlesObj& obj) {
  DS_StaticGenerator::Update(objectTime, obj);
  EmitAlongEmitters(Clock());
  const auto n = static_cast<uint32_t>(particles.size());
  obj.ResizeLayer(0, n);
  if (!obj.LockLayer(0)) return;
  const float k = Timeline().Intensity();
  for (uint32_t i = 0; i < n; ++i) ParticleQuad(obj, color, particles[i], 0, i, size.Scaled(), k);
  obj.UnlockLayer(0);
}

void TestFountain::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  DrawLayer(renderContext, obj, CurrentFrame(0));
}

void TestOrigins::BindResources(DS_ParticlesObj& obj) {
  DS_ParticleOriginGenerator::BindResources(obj);
  obj.SetLayerCount(1);
}

void TestOrigins::Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) {
  const auto n = static_cast<uint32_t>(origins.size());
  obj.ResizeLayer(0, n);
  if (obj.LockLayer(0)) {
    for (uint32_t i = 0; i < n; ++i) {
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

using ptest::TestAirBrush;
using ptest::TestFountain;
using ptest::TestOrigins;
using ptest::TestPath;
using ptest::TestRect;
using ptest::TestRegion;
using ptest::TestString;
GW_DEFINE_CLASS_READER(ObjectRegistry, TestFountain)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestRect)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestAirBrush)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestOrigins)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestRegion)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestString)
GW_DEFINE_CLASS_READER(ObjectRegistry, TestPath)

namespace ptest {

void RegisterTestGenerators() {
  static const bool done = [] {
    auto& registry = ObjectRegistry::Instance();
    gw::Register(registry, u"GwTestFountain", &GwClassReader_TestFountain());
    gw::Register(registry, u"GwTestRect", &GwClassReader_TestRect());
    gw::Register(registry, u"GwTestAirBrush", &GwClassReader_TestAirBrush());
    gw::Register(registry, u"GwTestOrigins", &GwClassReader_TestOrigins());
    gw::Register(registry, u"GwTestRegion", &GwClassReader_TestRegion());
    gw::Register(registry, u"GwTestString", &GwClassReader_TestString());
    gw::Register(registry, u"GwTestPath", &GwClassReader_TestPath());
    return true;
  }();
  (void)done;
}

}  // namespace ptest
