// Reads a scene-object description of any registered kind from arbitrary bytes; for the
// sprite kinds, makes two sprite arrays on the recording device (the built-in pictures
// and sequences are served), plays them for a few frames (a restart, a count change and
// the clock going back included) and draws them through the plain background. Every
// failure must be the media error; the arrays never hold more sprites than can be drawn,
// never draw more quads than they hold, and what was read writes back to bytes that read
// and write again the same.
#include <cmath>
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
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "sprites/ds_base_sprite_prop.h"
#include "sprites/particle_geom_array.h"

namespace {

void CheckArray(const DS_ABObj& object) {
  const auto* array = dynamic_cast<const ParticleGeomArray*>(&object);
  if (array == nullptr) return;
  if (array->Sprites().size() > DS_BaseSpriteProp::kMaxSprites) std::abort();
  if (array->Quads().quadCount > array->Sprites().size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
  auto* sprites = dynamic_cast<DS_BaseSpriteProp*>(description.get());
  if (sprites == nullptr) return 0;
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
        CheckArray(*object);
      }
      if (frame == 8) objects[0]->Restart();
      if (frame == 16) {
        auto& d = static_cast<DS_BaseSpriteProp&>(objects[1]->Description());
        d.spriteCount.Set(d.spriteCount.Value() % 64 + 1);
      }
      std::vector<gw::SceneDrawable*> drawables = {objects[0].get(), objects[1].get()};
      device.BeginScene();
      background.DrawBackground(false);
      background.DrawObjects(drawables, 0);
      device.EndScene();
      device.ClearCalls();
    }
    std::vector<gw::PictureRect> bounds;
    objects[0]->CollectBounds(bounds);
    objects.clear();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  const std::vector<uint8_t> first = gw::fuzz::WriteDescription(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
  if (again == nullptr || gw::fuzz::WriteDescription(*again) != first) std::abort();
  return 0;
}
