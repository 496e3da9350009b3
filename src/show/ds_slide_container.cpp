#include "show/ds_slide_container.h"

#include <cmath>
#include <string>

#include "backgrounds/ds_2d_light.h"
#include "base/error.h"
#include "base/stop_request.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/register_classes.h"
#include "doc/stream_reader_archive.h"
#include "objects/ds_abobj.h"
#include "objects/ds_abobj_constructor.h"
#include "objects/scene_drawable.h"
#include "objects/scene_object_list.h"
#include "params/param_archive.h"
#include "show/read_failure.h"

GW_DEFINE_CLASS_READER(SlideRegistry, DS_SlideContainer)

namespace {

// The fewest stream bytes a tagged object can take: an empty name (4) and a version (4).
constexpr size_t kMinObjectBytes = 8;

// Most descriptions in one list of a slide: real slides carry tens of objects; thousands
// would each be updated and drawn every frame.
constexpr uint32_t kMaxObjectsPerList = 1024;

// A list of tagged descriptions. Reading drops "no object" entries (an empty class name)
// and refuses an unknown class at once, before the bytes behind it are misread.
void DescriptionList(gw::Archive& ar, const char* field,
                     std::vector<std::unique_ptr<DS_ABObj_Constructor>>& list) {
  uint32_t count = static_cast<uint32_t>(list.size());
  if (ar.BeginList(field, count, kMinObjectBytes)) {
    if (ar.IsReading()) {
      if (count > kMaxObjectsPerList) {
        gw::FailShowRead(ar, "DS_SlideContainer", std::to_string(count) + " objects in one list (at most " +
                                                     std::to_string(kMaxObjectsPerList) + ")");
      }
      list.clear();
      for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<DS_ABObj_Constructor> description(gw::ReadObject(ar));
        if (description == nullptr && gw::StreamMetUnknownClass(ar)) {
          gw::FailShowRead(ar, "DS_SlideContainer", "an object of an unknown class");
        }
        if (description != nullptr) list.push_back(std::move(description));
      }
    } else {
      for (auto& description : list) gw::WriteObject(ar, nullptr, description.get());
    }
  }
  ar.EndList();
}

[[noreturn]] void FailRead(gw::Archive& ar, const std::string& problem) {
  gw::FailShowRead(ar, "DS_SlideContainer", problem);
}

}  // namespace

DS_SlideContainer::DS_SlideContainer() = default;
DS_SlideContainer::~DS_SlideContainer() = default;

void DS_SlideContainer::Serialize(gw::Archive& ar, uint32_t version) {
  if (version >= 5) {
    gw::ArchiveLoad(ar, "hold", hold);
    gw::ArchiveLoad(ar, "fadeIn", fadeIn);
    gw::ArchiveLoad(ar, "fadeOut", fadeOut);
    gw::ArchiveLoad(ar, "displayTime", displayTime);
  } else {
    // Whole seconds as unsigned integers.
    for (auto [field, param] : {std::pair{"fadeIn", &fadeIn}, std::pair{"fadeOut", &fadeOut},
                                std::pair{"displayTime", &displayTime}}) {
      uint32_t seconds = 0;
      ar.UInt32(field, seconds);
      if (ar.IsReading()) param->Sync(static_cast<float>(seconds));
    }
  }
  gw::ArchiveLoad(ar, "spare", spare);
  gw::ArchiveLoad(ar, "name", name);
  if (version >= 3) {
    uint32_t period = objectLoopPeriod.Value();
    ar.UInt32("objectLoopPeriod", period);
    if (ar.IsReading()) objectLoopPeriod.Set(period, nullptr);
  }
  // Up to version 3 the period was whole seconds (or absent, keeping the default).
  if (ar.IsReading() && version < 4) objectLoopPeriod.Set(objectLoopPeriod.Value() * 100u, nullptr);

  if (ar.IsReading()) {
    background.reset(gw::ReadBackground(ar, "background"));
    if (background == nullptr) {
      FailRead(ar, gw::StreamMetUnknownClass(ar) ? "a background of an unknown class" : "a slide without a background");
    }
  } else {
    gw::WriteObject(ar, "background", background.get());
  }
  DescriptionList(ar, "objects", objectDescriptions);
  if (version >= 2) DescriptionList(ar, "sounds", soundDescriptions);
}

void DS_SlideContainer::OnDeviceLost() {
  if (background) background->ReleaseDeviceObjects();
  for (auto& o : objects) o->ReleaseDeviceObjects();
  for (auto& s : sounds) s->ReleaseDeviceObjects();
}

void DS_SlideContainer::PrepareObjectDevices() {
  for (auto& o : objects) o->PrepareDeviceObjects();
  for (auto& s : sounds) s->PrepareDeviceObjects();
}

void DS_SlideContainer::CreateObjects() {
  for (auto& d : objectDescriptions) {
    if (auto object = d->CreateRuntimeObject()) objects.push_back(std::move(object));
  }
  for (auto& d : soundDescriptions) {
    if (auto sound = d->CreateRuntimeObject()) sounds.push_back(std::move(sound));
  }
  drawList_.assign(objects.size(), nullptr);
  for (size_t i = 0; i < objects.size(); ++i) drawList_[i] = objects[i].get();
  if (background) background->CreateDeviceObjects();
}

void DS_SlideContainer::SetScreenSize(unsigned width, unsigned height) {
  if (background) background->SetScreenSize(width, height);
}

void DS_SlideContainer::Restart() {
  for (auto& o : objects) o->Restart();
  if (background) background->PrepareDeviceState();
}

void DS_SlideContainer::SetSoundsActive(bool on) {
  for (auto& s : sounds) s->SetVisible(on);
}

void DS_SlideContainer::UpdateSlide(float t) {
  if (background) background->UpdateFrame(t);
  for (auto& o : objects) {
    if (gw::CheckStop()) return;  // the saver ends: the rest of the frame does not matter
    o->UpdateFrame(t);
  }
  for (auto& s : sounds) s->UpdateFrame(t);
  // A period of 0 (or a broken one) would make fmod undefined: the loop stays at 0.
  const float period = LoopPeriodSeconds();
  const float p = period > 0.0f ? std::fmod(t, period) : 0.0f;
  for (auto& o : objects) o->SetLoopTime(p);
}

void DS_SlideContainer::RenderSlide(bool keepTarget) {
  if (!background) return;
  const int readers = gw::CountSceneTextureReaders(objects) + (background->NeedsSceneTexture() ? 1 : 0);
  if (readers > 0) background->BeginSceneTexture();
  background->DrawBackground(keepTarget);
  background->DrawObjects(drawList_, readers);
}
