#pragma once
// The whole frame seen under water: every frame is drawn into a scene target first, and
// EndFrame draws that target to the screen through an embedded under-water area effect
// (technique "AsEffect", no mask).
//
// Stream, version v (2 written): "FakeUndervater", v; v = 1: uint32 the effect's speed,
// set and then set again to half its value (the old clock ran twice as fast); v >= 2: the
// effect as a tagged "DS_UnderwaterFX"; then the "DS_2D_Light" part.
#include "areafx/ds_underwater_fx.h"
#include "backgrounds/ds_2d_light.h"

class FakeUndervater : public DS_2D_Light {
 public:
  FakeUndervater();
  ~FakeUndervater() override;

  GW_DOC_CLASS_NAME(FakeUndervater)
  uint32_t CurrentVersion() const override { return 2; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  void CreateDeviceObjects() override;
  void EndFrame(bool keepTarget) override;
  void UpdateFrame(float t) override;
  bool AddAnimatedArea(std::vector<gw::TargetRect>& areas) override;
  bool NeedsSceneTexture() const override { return true; }

  DS_UnderwaterFX underwater;
};
