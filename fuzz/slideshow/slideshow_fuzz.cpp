// Loads a whole show from outside bytes. A show that loads is played for a few frames on
// the recording device, across slide switches and a device loss, then written and loaded
// back, which must give the same bytes. A show that does not load must leave nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "backgrounds/current_device.h"
#include "doc/read_project.h"
#include "classes/register_all_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slideshow/screen_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  static gw::gfx::RecordingDevice device(64, 48);
  gw::ScreenView view;
  gw::SetCurrentDevice(&device);
  gw::SetCurrentScreenView(&view);

  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  const gw::Error error = gw::LoadSlideShow(std::span(data, size), &device, &show, &store);
  if (error.code != gw::kS_OK) {
    if (show || store) std::abort();  // a refused show leaves nothing behind
  } else {
    show->CreateObjects();
    show->SetPicturePosition(1);
    for (int frame = 0; frame < 8; ++frame) {
      show->Update(static_cast<float>(frame) * 2.5f);
      show->Render(false);
      if (frame == 4) {
        show->OnDeviceLost();
        show->OnDeviceReset();
      }
    }
    DS_DocResManager resources;
    const std::vector<uint8_t> written = gw::WriteProject(*show, resources);
    std::unique_ptr<DS_SlideShow_Light> again;
    std::unique_ptr<DS_DocResManager> againStore;
    if (gw::LoadSlideShow(written, nullptr, &again, &againStore).code != gw::kS_OK) std::abort();
    if (gw::WriteProject(*again, resources) != written) std::abort();
  }
  SetCurrentResourceStore(nullptr);
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
  device.ClearCalls();
  return 0;
}
