#pragma once
// HRESULT-style 32-bit result codes with the system's own values. Platform failures map
// onto these; the message table turns each into its user-facing text.
#include <cstdint>
#include <string_view>

using HRESULT = int32_t;

namespace gw {

constexpr HRESULT kS_OK = 0;
constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// The graphics layer ran out of video memory.
constexpr HRESULT kE_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

// The system's own codes.
constexpr HRESULT kE_NoDirect3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT kE_NoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT kE_NoHardwareDevice = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT kE_HardwareLacksFeatures = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT kE_CouldNotInitialize = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT kE_DisplayModeLacksFeatures = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT kE_MediaNotFound = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT kE_ResetFailed = static_cast<HRESULT>(0x8200000Cu);
constexpr HRESULT kE_CreateDeviceResources = static_cast<HRESULT>(0x8200000Du);
constexpr HRESULT kE_CreateDevice = static_cast<HRESULT>(0x8200000Eu);
constexpr HRESULT kE_NoPreview = static_cast<HRESULT>(0x8200000Fu);

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// The message table: string number and text for a code. Unknown codes (E_FAIL among them)
// give 2100; `recognised` tells whether the code was in the table.
struct ErrorMessage {
  int stringId;
  std::string_view text;
  bool recognised;
};
ErrorMessage ErrorMessageFor(HRESULT code);

}  // namespace gw
