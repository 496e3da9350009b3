// Reads a background from outside bytes (a tagged object through the background registry).
// One that reads is set up and drawn for a few frames on the recording device with its
// camera moving, whatever its camera settings (zoom, view size, key points), and then
// written and read back, which must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "base/error.h"
#include "doc/read_object.h"
#include "classes/register_all_classes.h"
#include "doc/resource_buffer.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"

namespace {

std::vector<uint8_t> Write(DS_2D_Light& bg) {
  gw::StreamWriter w;
  gw::StreamWriterArchive ar(w);
  bg.Write(ar);
  return w.TakeBytes();
}

std::unique_ptr<DS_2D_Light> Read(const uint8_t* data, size_t size) {
  ResourceBuffer buffer(data, size);
  gw::StreamReaderArchive ar(buffer);
  try {
    return std::unique_ptr<DS_2D_Light>(gw::ReadBackground(ar));
  } catch (const gw::HResultException&) {
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  std::unique_ptr<DS_2D_Light> bg = Read(data, size);
  if (!bg) return 0;

  // One device and store for the whole run, so the built-in default picture is decoded once.
  static gw::gfx::RecordingDevice device(64, 48);
  static DS_DocResManager store(&device);
  gw::ScreenView view;
  {
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
    bg->CreateDeviceObjects();
    for (int mode = 0; mode < 3; ++mode) {
      bg->SetPicturePosition(mode);
      bg->SetScreenSize(64, 48);
      bg->PrepareDeviceState();
      bg->EnableCameraMotion(true);
      for (int frame = 0; frame < 4; ++frame) {
        bg->UpdateFrame(static_cast<float>(frame) * 3.0f);
        bg->BeginSceneTexture();
        bg->DrawBackground(false);
        bg->DrawObjects({}, 1);
        bg->EndFrame(false);
      }
    }
    bg->ReleaseDeviceObjects();
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
    device.ClearCalls();
  }

  const std::vector<uint8_t> written = Write(*bg);
  std::unique_ptr<DS_2D_Light> again = Read(written.data(), written.size());
  if (!again || Write(*again) != written) std::abort();
  return 0;
}
