// Reads one area-effect description of the kinds expansion, radial waves, rotation,
// bending, perspective, fire, the pattern brushes and the background copy from arbitrary
// bytes through the object registry, creates its brush against a fresh resource store,
// plays it for a few frames (the clock once going back) and draws it over the plain
// background on the recording device, over the picture and re-drawing the scene. Every
// failure must be the media error; what was read writes back to bytes that read and write
// again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "areafx/ds_background_copy.h"
#include "areafx/ds_brush_obj.h"
#include "areafx/ds_bend_fx.h"
#include "areafx/ds_expand_fx.h"
#include "areafx/ds_fire_fx.h"
#include "areafx/ds_pattern_brush.h"
#include "areafx/ds_pattern_brush_c.h"
#include "areafx/ds_perspective_fx.h"
#include "areafx/ds_radial_wave_fx.h"
#include "areafx/ds_rotation_fx.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "base/error.h"
#include "doc/register_classes.h"
#include "doc/resource_buffer.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"

#define GW_AREA_KINDS(X)                                       \
  X(u"DS_ExpandFX", ObjectRegistry, DS_ExpandFX)               \
  X(u"DS_RadialWaveFX", ObjectRegistry, DS_RadialWaveFX)       \
  X(u"DS_RotationFX", ObjectRegistry, DS_RotationFX)           \
  X(u"DS_BendFX", ObjectRegistry, DS_BendFX)                   \
  X(u"DS_PerspectiveFX", ObjectRegistry, DS_PerspectiveFX)     \
  X(u"DS_FireFX", ObjectRegistry, DS_FireFX)                   \
  X(u"DS_PatternBrush", ObjectRegistry, DS_PatternBrush)       \
  X(u"DS_PatternBrushC", ObjectRegistry, DS_PatternBrushC)     \
  X(u"DS_BackgroundCopy", ObjectRegistry, DS_BackgroundCopy)

GW_AREA_KINDS(GW_DECLARE_CLASS_READER)

namespace {

// The device, view and background every input draws over, made once.
struct Stage {
  gw::gfx::RecordingDevice device{320, 180};
  gw::ScreenView view;
  DS_DocResManager pictures{&device};
  DS_2D_Light background;

  Stage() {
    GW_AREA_KINDS(GW_REGISTER_CLASS)
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&pictures);
    background.CreateDeviceObjects();
    background.SetScreenSize(320, 180);
    background.PrepareDeviceState();
  }
};

std::unique_ptr<DS_ABObj_Constructor> Read(const uint8_t* data, size_t size) {
  ResourceBuffer buffer(data, size);
  gw::StreamReaderArchive reader(buffer);
  try {
    return std::unique_ptr<DS_ABObj_Constructor>(reader.ReadObject());
  } catch (const gw::HResultException& e) {
    if (e.code() != gw::kE_MediaNotFound) std::abort();
    return nullptr;
  }
}

std::vector<uint8_t> Write(DS_ABObj_Constructor& description) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive out(writer);
  description.Write(out);
  return writer.TakeBytes();
}

void Draw(Stage& stage, DS_ABObj& object) {
  gw::SceneDrawable* drawables[] = {&object};
  const int readers = object.NeedsSceneTexture() ? 1 : 0;
  if (readers > 0) stage.background.BeginSceneTexture();
  stage.background.DrawBackground(false);
  stage.background.DrawObjects(std::span<gw::SceneDrawable* const>(drawables), readers);
  stage.background.EndFrame(false);
  stage.device.ClearCalls();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage stage;
  std::unique_ptr<DS_ABObj_Constructor> description = Read(data, size);
  if (description == nullptr) return 0;
  {
    // A store of its own, so that masks and effects made for this input go with it.
    DS_DocResManager store(&stage.device);
    SetCurrentResourceStore(&store);
    std::shared_ptr<DS_ABObj> object = description->CreateRuntimeObject();
    for (int frame = 1; frame <= 12; ++frame) {
      const float t = frame == 7 ? 0.1f : frame * 0.25f;  // the clock once goes back
      object->UpdateFrame(t);
      if (frame % 4 == 0) Draw(stage, *object);
    }
    auto* fx = dynamic_cast<DS_FX_Constructor*>(&object->Description());
    if (fx == nullptr) std::abort();
    fx->readsScene.Load(fx->readsScene.Value() == 0 ? 1 : 0);
    Draw(stage, *object);
    object.reset();
    SetCurrentResourceStore(&stage.pictures);
  }
  const std::vector<uint8_t> first = Write(*description);
  std::unique_ptr<DS_ABObj_Constructor> again = Read(first.data(), first.size());
  if (again == nullptr || Write(*again) != first) std::abort();
  return 0;
}
