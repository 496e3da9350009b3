#pragma once
// One slide: its timing (fade-in, display, fade-out, hold), its background, which also
// renders the slide, its scene objects and its sound objects.
//
// Stream layout by version (written as 5):
//   v >= 5: int32 hold, float32 fade-in, fade-out, display (seconds)
//   v <  5: uint32 fade-in, fade-out, display (whole seconds; hold stays 0)
//   int32 spare setting, string name,
//   v >= 3: uint32 object loop period (hundredths; version 3 stored whole seconds)
//   tagged background (background registry),
//   uint32 count + tagged object descriptions (object registry),
//   v >= 2: uint32 count + tagged sound descriptions (object registry)
// Versions 1 .. 3 get the period ×100: 1 and 2 store none and end up with 1000 s.
//
// A slide read from outside must have a background; reading refuses one without.
// Lifecycle: read -> CreateObjects (once) -> per start Restart, SetSoundsActive(true)
// -> UpdateSlide / RenderSlide per frame while current -> SetSoundsActive(false).
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ds_string.h"
#include "doc/ds_iof_item.h"
#include "params/media_param_t.h"
#include "params/time_param.h"

class DS_2D_Light;
class DS_ABObj;
class DS_ABObj_Constructor;
namespace gw {
class SceneDrawable;
}  // namespace gw

class DS_SlideContainer : public DS_IOF_Item {
 public:
  static constexpr uint32_t kVersion = 5;
  static constexpr unsigned kDefaultLoopPeriod = 1000;  // hundredths of a second

  DS_SlideContainer();
  DS_SlideContainer(const DS_SlideContainer&) = delete;
  DS_SlideContainer& operator=(const DS_SlideContainer&) = delete;
  ~DS_SlideContainer() override;

  GW_DOC_CLASS_NAME(DS_SlideContainer)
  uint32_t CurrentVersion() const override { return kVersion; }
  void Serialize(gw::Archive& ar, uint32_t version) override;

  // Releases the background's device resources and the objects'.
  virtual void OnDeviceLost();

  // ---- what the slideshow drives ----
  // Creates a run-time object for every description (objects, then sounds) and the
  // background's device objects. Appends: calling it twice creates everything twice.
  void CreateObjects();
  void SetScreenSize(unsigned width, unsigned height);
  // Every object starts its timeline again; the background prepares its device state.
  void Restart();
  // The activation switch of every sound object.
  void SetSoundsActive(bool on);
  // Background, objects and sounds advanced to show time t (seconds).
  void UpdateSlide(float t);
  // The background and the objects drawn (not the end of the frame, not the overlay).
  void RenderSlide(bool keepTarget);
  // The objects' device resources made again after a device reset.
  void PrepareObjectDevices();

  // The object loop period in seconds (t wraps with it for the objects' envelopes).
  float LoopPeriodSeconds() const { return objectLoopPeriod.Scaled(); }

  // ---- settings ----
  MediaParamT<int> hold{0};  // 1: never advances, never fades out
  MediaParamT<float> fadeIn{1.0f};
  MediaParamT<float> fadeOut{1.0f};
  MediaParamT<float> displayTime{10.0f};
  MediaParamT<int> spare{0};  // read and written, not used by playback
  MediaParamTB<ds_string> name;
  TimeParam objectLoopPeriod{kDefaultLoopPeriod};

  // The background (owned; null only on a slide made in code without one).
  std::shared_ptr<DS_2D_Light> background;
  // The descriptions as read (owned), and the run-time objects made from them.
  std::vector<std::unique_ptr<DS_ABObj_Constructor>> objectDescriptions;
  std::vector<std::unique_ptr<DS_ABObj_Constructor>> soundDescriptions;
  std::vector<std::shared_ptr<DS_ABObj>> objects;
  std::vector<std::shared_ptr<DS_ABObj>> sounds;

 private:
  // The run-time objects in list order, as the renderer takes them.
  std::vector<gw::SceneDrawable*> drawList_;
};
