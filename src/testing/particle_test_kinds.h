#pragma once
// Small particle kinds for the tests, fuzz targets and benchmarks only (registered under
// test names, never under a real class name), one over each intermediate generator, so the
// engine is exercised the way the registered effects use it.
//
//   GwTestFountain   DS_StaticGenerator: one emitter at `position` that leaves `rate`
//                    particles per second; each drawn as ParticleQuad (size x `size`,
//                    opacity x intensity) in layer 0 with the blend mode of DrawLayer.
//   GwTestRect       DS_SingleRectGN: its one rectangle, drawn with DrawLayer.
//   GwTestAirBrush   DS_AirBrush as it is.
//   GwTestOrigins    DS_ParticleOriginGenerator: one quad of originExtra x size per origin.
//   GwTestRegion     DS_ParticleRctRgnGenerator (inside its region block), draws nothing.
//   GwTestString     DS_StringGenerator, draws nothing.
//   GwTestPath       DS_PathGenerator, draws nothing.
// Each block: the test name, version 1, then the base's block (GwTestOrigins: the origin
// fields).
#include <memory>

#include "particles/ds_air_brush.h"
#include "particles/ds_particle_origin_generator.h"
#include "particles/ds_particle_rct_rgn_generator.h"
#include "particles/ds_path_generator.h"
#include "particles/ds_single_rect_gn.h"
#include "particles/ds_static_generator.h"
#include "particles/ds_string_generator.h"

namespace ptest {

// Registers every test kind in the object registry (once).
void RegisterTestGenerators();

#define GW_TEST_KIND_COMMON(Kind)                                                    \
  Kind() = default;                                                                  \
  Kind(const Kind&) = default;                                                       \
  GW_DOC_CLASS_NAME(Kind)                                                            \
  uint32_t CurrentVersion() const override { return 1; }                            \
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override { return std::make_unique<Kind>(*this); }

class GwTestFountain final : public DS_StaticGenerator {
 public:
  GW_TEST_KIND_COMMON(GwTestFountain)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeStaticBlock(ar); }
  void BindResources(DS_ParticlesObj& obj) override;
  void Update(float objectTime, DS_ParticlesObj& obj) override;
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) override;
};

class GwTestRect final : public DS_SingleRectGN {
 public:
  GW_TEST_KIND_COMMON(GwTestRect)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeSingleRectBlock(ar); }
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) override { DrawLayer(renderContext, obj, CurrentFrame(0)); }
};

class GwTestAirBrush final : public DS_AirBrush {
 public:
  GW_TEST_KIND_COMMON(GwTestAirBrush)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeAirBrushBlock(ar); }
};

class GwTestOrigins final : public DS_ParticleOriginGenerator {
 public:
  GW_TEST_KIND_COMMON(GwTestOrigins)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeOriginFields(ar); }
  void BindResources(DS_ParticlesObj& obj) override;
  void Draw(DS_ABRender& renderContext, DS_ParticlesObj& obj) override;
};

class GwTestRegion final : public DS_ParticleRctRgnGenerator {
 public:
  GW_TEST_KIND_COMMON(GwTestRegion)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeRegionBlock(ar); }
  void Draw(DS_ABRender&, DS_ParticlesObj&) override {}
};

class GwTestString final : public DS_StringGenerator {
 public:
  GW_TEST_KIND_COMMON(GwTestString)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializeStringBlock(ar); }
  void Draw(DS_ABRender&, DS_ParticlesObj&) override {}
};

class GwTestPath final : public DS_PathGenerator {
 public:
  GW_TEST_KIND_COMMON(GwTestPath)
  void Serialize(gw::Archive& ar, uint32_t version) override { SerializePathBlock(ar); }
  void Draw(DS_ABRender&, DS_ParticlesObj&) override {}
};

#undef GW_TEST_KIND_COMMON

}  // namespace ptest
