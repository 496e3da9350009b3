#pragma once
// A recording device, a screen view with a picture of `width` × `height` and a resource
// store, made current for the scope's lifetime, for area-effect tests and fuzzing.
#include <vector>

#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "testing/current_scope.h"
#include "testing/store_fixtures.h"

namespace areafxtest {

class AreaFxScope {
 public:
  explicit AreaFxScope(float width = 1920, float height = 1080) : device(640, 480), store(&device) {
    view.SetupView(640, 480, width, height, width, height, 0, false);
  }
  AreaFxScope(const AreaFxScope&) = delete;
  AreaFxScope& operator=(const AreaFxScope&) = delete;

  // Replaces the store's tables with these GUID images (the show's painted masks).
  void LoadMasks(const std::vector<storetest::Image>& images) {
    storetest::LoadTable(store, storetest::TableFields(3, {}, {}, {}, images), 3);
  }

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;

 private:
  gw::test::CurrentScope current_{&device, &view, &store};
};

}  // namespace areafxtest
