// Reads a scene-object description of any registered kind from arbitrary bytes; for the
// mesh kinds, makes two run-time objects on the recording device (the built-in meshes and
// pictures are served, meshes carried in the bytes are loaded), plays them for a few frames
// (a restart, a count change and the clock going back included) and draws them through the
// plain background. Creature and mesh counts never pass their limits, and what was read
// writes back to bytes that read and write again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../description_round_trip.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "meshes/ds_3d_in_2d_array_constructor.h"
#include "meshes/ds_3d_obj_ctrl.h"
#include "meshes/ds_clock_constructor.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"

namespace {

void CheckObject(const DS_ABObj& object) {
  if (const auto* array = dynamic_cast<const DS_3DObjArray*>(&object)) {
    if (array->Creatures().size() > DS_3D_Obj_Ctrl::kMaxCreatures) std::abort();
  }
  if (const auto* drift = dynamic_cast<const DS_3D_in_2D_array*>(&object)) {
    if (drift->Geometry().root.children.size() > DS_3D_in_2D_array_Constructor::kMaxMeshes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
  auto* creatures = dynamic_cast<DS_3D_Obj_Ctrl*>(description.get());
  auto* drifting = dynamic_cast<DS_3D_in_2D_array_Constructor*>(description.get());
  if (creatures == nullptr && drifting == nullptr) return 0;
  // Keep a run short: counts beyond a few hundred only repeat the same work.
  if (creatures != nullptr && creatures->count.Value() > 300) creatures->count.Load(300);
  if (drifting != nullptr && drifting->count.Value() > 300) drifting->count.Load(300);
  gw::SetClockTimeSource([](ClockTime* out) {
    *out = {10, 10, 30};
    return true;
  });
  {
    gw::gfx::RecordingDevice device(160, 90);
    gw::ScreenView view;
    DS_DocResManager store(&device);
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
    view.SetupView(160, 90, 320, 180, 320, 180, 0, false);
    DS_2D_Light background;
    background.CreateDeviceObjects();
    background.SetScreenSize(160, 90);

    gw::srand(static_cast<uint32_t>(size));
    std::vector<std::shared_ptr<DS_ABObj>> objects = {description->CreateRuntimeObject(),
                                                      description->CreateRuntimeObject()};
    for (int frame = 1; frame <= 24; ++frame) {
      const float t = frame == 12 ? 0.5f : frame * 0.15f;  // the clock goes back once
      for (auto& object : objects) {
        object->UpdateFrame(t);
        CheckObject(*object);
      }
      if (frame == 8) objects[0]->Restart();
      if (frame == 16 && creatures != nullptr) {
        auto& d = static_cast<DS_3D_Obj_Ctrl&>(objects[1]->Description());
        d.count.Set(d.count.Value() % 16 + 1);
        d.size.Set(d.size.Value() / 2);
      }
      std::vector<gw::SceneDrawable*> drawables = {objects[0].get(), objects[1].get()};
      device.BeginScene();
      background.DrawBackground(false);
      background.DrawObjects(drawables, 0);
      device.EndScene();
      device.ClearCalls();
    }
    POINT p{80, 45};
    objects[0]->HitTest(p);
    objects.clear();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  gw::SetClockTimeSource({});
  const std::vector<uint8_t> first = gw::fuzz::WriteDescription(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
  if (again == nullptr || gw::fuzz::WriteDescription(*again) != first) std::abort();
  return 0;
}
