#pragma once
// The run-time object of every area effect: it owns the description clone, binds it to the
// effect and to the paint surface of its mask, advances it every frame and lets it draw.
#include <memory>

#include "objects/ds_abobj.h"

class DS_FX_Constructor;

class DS_BrushObj final : public DS_ABObj {
 public:
  // `description` must be a DS_FX_Constructor (the clone made by DS_ABObj::Create).
  explicit DS_BrushObj(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_BrushObj() override;

  // The description's RenderEffect; nothing while it cannot draw (no effect, no mask).
  void Render(DS_ABRender& renderContext) override;
  void Signal(int32_t code, int32_t arg) override;
  void FitToPicture() override {}
  // True while the effect re-draws the scene (readsScene), the brush is visible and it can
  // draw: a brush that draws nothing must not take the scene off the screen.
  bool NeedsSceneTexture() const override;
  int32_t GetKind() const override { return kKindAreaEffect; }
  void Update(float objectTime) override;
  // Binds the clone to the current store's effect and paint surface (creation, and again
  // after a device reset, when the store has made the surface anew).
  void PrepareDeviceObjects() override;
  void ReleaseDeviceObjects() override;

  DS_FX_Constructor& Brush() const { return fx_; }

 private:
  DS_FX_Constructor& fx_;
};
