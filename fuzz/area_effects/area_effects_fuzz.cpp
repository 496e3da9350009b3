// Reads an area-effect description (any kind) through the object registry from arbitrary
// bytes, creates two brushes on the recording device with the built-in effects, plays and
// draws them for a few frames: every failure must be the media error, a brush that cannot
// draw must not ask for the scene, the draws stay bounded. Then a brush of it with a
// painted mask plays (the clock once going back) and draws through the plain background
// over a picture, over the picture and re-drawing the scene. What was read writes back to
// bytes that read and write again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "areafx/ds_brush_obj.h"
#include "areafx/ds_underwater_fx.h"
#include "../description_round_trip.h"
#include "base/error.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/register_classes.h"
#include "objects/scene_object_list.h"
#include "platform/gfx/recording_device.h"
#include "testing/area_fx_scope.h"
#include "testing/fake_render.h"

// The under-water kind is embedded in a background rather than registered; the fuzzer gives
// it a reader of its own so that its block is exercised too. Every registered kind comes
// from the class list; the target keeps the area effects among them.
GW_DEFINE_CLASS_READER(ObjectRegistry, DS_UnderwaterFX)

namespace {

void RegisterKinds() {
  static const bool done = [] {
    gw::RegisterAllClasses();
    GwRegisterClass_DS_UnderwaterFX();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterKinds();
  std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
  auto* fx = dynamic_cast<DS_FX_Constructor*>(description.get());
  if (fx == nullptr) return 0;
  {
    areafxtest::AreaFxScope scope(640, 360);
    // Every mask GUID has an image: the brush binds a real surface.
    scope.LoadMasks({{fx->maskId, u"mask", storetest::Png(4, 4, 0xFFFFFFFFu)}});
    gw::srand(static_cast<uint32_t>(size));
    std::vector<gw::SceneObjectRef> objects = {fx->CreateRuntimeObject(), fx->CreateRuntimeObject()};
    areafxtest::FakeRender render(640, 360);
    for (int frame = 1; frame <= 8; ++frame) {
      const float t = frame * 0.25f;
      gw::UpdateSceneObjects(objects, t, std::fmod(t, 4.0f));
      for (const auto& object : objects) {
        auto& brush = static_cast<DS_BrushObj&>(*object);
        if (object->GetKind() != DS_ABObj::kKindAreaEffect) std::abort();
        if (brush.NeedsSceneTexture() && !brush.Brush().CanDraw()) std::abort();
        render.draws.clear();
        object->Render(render);
        // One frame of one brush never issues more than the layers it may draw.
        if (render.draws.size() > 70) std::abort();
      }
      if (frame == 4) objects[0]->SetVisible(false);
    }
    std::vector<gw::PictureRect> bounds;
    if (objects[1]->CollectBounds(bounds) || bounds.size() != 1) std::abort();
  }
  {
    // Drawn as a slide draws it, with the left half of the picture painted.
    gw::gfx::RecordingDevice device(64, 36);
    areafxtest::AreaScene scene(device, 64, 36);
    std::shared_ptr<DS_ABObj> object = scene.Brush(*fx, 0, 0, 32, 36);
    for (int frame = 1; frame <= 12; ++frame) {
      const float t = frame == 7 ? 0.1f : frame * 0.25f;  // the clock once goes back
      object->UpdateFrame(t);
      if (frame % 4 == 0) scene.Frame({object.get()});
    }
    DS_FX_Constructor& brush = areafxtest::AreaScene::BrushOf(*object);
    brush.readsScene.Load(brush.readsScene.Value() == 0 ? 1 : 0);
    scene.Frame({object.get()});
  }
  const std::vector<uint8_t> first = areafxtest::WriteKind(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
  if (again == nullptr || areafxtest::WriteKind(*again) != first) std::abort();
  return 0;
}
