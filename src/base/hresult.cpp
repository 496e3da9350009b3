#include "base/hresult.h"

namespace gw {

namespace {
struct Entry {
  HRESULT code;
  int stringId;
  std::string_view text;
};

constexpr std::string_view kUnspecified = "There was an unspecified problem with this screen saver.";

constexpr Entry kTable[] = {
    {kE_FAIL, 2100, kUnspecified},
    {kE_NoDirect3D, 2101,
     "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
    {kE_CouldNotInitialize, 2102, "Could not initialize the screen saver."},
    {kE_CreateDevice, 2103, "Could not create the Direct3D device."},
    {kE_NoCompatibleDevices, 2104, "Could not find any compatible Direct3D devices."},
    {kE_NoHardwareDevice, 2105, "No hardware-accelerated Direct3D devices were found."},
    {kE_HardwareLacksFeatures, 2106,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator."},
    {kE_DisplayModeLacksFeatures, 2107,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator with the current desktop display settings."},
    {kE_MediaNotFound, 2108, "Could not load required media."},
    {kE_ResetFailed, 2109, "Could not reset the Direct3D device."},
    {kE_OUTOFMEMORY, 2110, "Not enough memory."},
    {kE_OUTOFVIDEOMEMORY, 2111, "Not enough video memory."},
    {kE_NoPreview, 2112, "No preview available"},
};
}  // namespace

ErrorMessage ErrorMessageFor(HRESULT code) {
  for (const Entry& e : kTable) {
    if (e.code == code) return {e.stringId, e.text, true};
  }
  return {2100, kUnspecified, false};
}

}  // namespace gw
