/*
 * Wraps one area-effect description for the scene. It holds a reference to its own description
 * cast to the effect type and forwards updates, signals and rendering to it. It also binds the
 * effect to the mask surface that the current resource store holds for it.
 */
#include "areafx/ds_brush_obj.h"

#include "areafx/ds_fx_constructor.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/paint_surface.h"

DS_BrushObj::DS_BrushObj(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)), fx_(DescriptionAs<DS_FX_Constructor>()) {}

DS_BrushObj::~DS_BrushObj() = default;

void DS_BrushObj::Render(DS_ABRender& renderContext) {
  if (fx_.CanDraw()) fx_.RenderEffect(renderContext);
}

void DS_BrushObj::Signal(int32_t code, int32_t /*arg*/) { fx_.Signal(code); }

bool DS_BrushObj::NeedsSceneTexture() const {
  return fx_.readsScene.Value() != 0 && IsVisible() && fx_.CanDraw();
}

void DS_BrushObj::Update(float objectTime) { fx_.UpdateEffect(objectTime); }

void DS_BrushObj::PrepareDeviceObjects() {
  DS_DocResManager* store = CurrentResourceStore();
  // With no store, or with a surface that is absent or invalid, the effect is bound to null.
  std::shared_ptr<gw::PaintSurface> surface = store != nullptr ? store->GetPaintSurface(fx_.maskId) : nullptr;
  fx_.BindResources(surface != nullptr && surface->IsValid() ? surface.get() : nullptr);
}

void DS_BrushObj::ReleaseDeviceObjects() { fx_.ReleaseDeviceResources(); }
