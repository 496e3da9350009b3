#pragma once
// Plain value types shared by the shell and the window and display platform: pixel formats, device
// kinds, modes and present parameters. The numeric values of formats, device types and
// behaviour flags are the system's own (they are stored in the settings and sorted by).
#include <array>
#include <cstdint>
#include <string>

namespace gw::window {

enum class Format : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  X4R4G4B4 = 30,
  D32 = 71,
  D15S1 = 73,
  D24S8 = 75,
  D24X8 = 77,
  D24X4S4 = 79,
  D16 = 80,
};

constexpr bool Is32Bit(Format f) { return f == Format::X8R8G8B8 || f == Format::A8R8G8B8; }
constexpr bool Is16Bit(Format f) {
  return f == Format::R5G6B5 || f == Format::X1R5G5B5 || f == Format::A1R5G5B5 ||
         f == Format::A4R4G4B4 || f == Format::X4R4G4B4;
}

// HAL: a hardware GL driver. SW: the software rasteriser. REF is never offered here.
enum class DeviceType : uint32_t { HAL = 1, REF = 2, SW = 3 };
constexpr const char* DeviceTypeName(DeviceType type) {
  return type == DeviceType::HAL ? "HAL" : type == DeviceType::SW ? "SW" : "REF";
}

// Behaviour flags for device creation (vertex processing).
enum Behaviour : uint32_t {
  kMultithreaded = 0x04,
  kPureDevice = 0x10,
  kSoftwareVertexProcessing = 0x20,
  kHardwareVertexProcessing = 0x40,
  kMixedVertexProcessing = 0x80,
};

// Device capabilities the shell and the application ask about.
struct DeviceCaps {
  int adapterOrdinal = 0;
  DeviceType type = DeviceType::HAL;
  bool hardwareTransformAndLight = false;
  bool pureDevice = false;
  bool bumpEnvMap = false;
  // Textures of two signed channels (bump offsets du, dv) can be created and sampled.
  bool signedTwoChannelTextures = false;
};

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;
  Format format = Format::Unknown;
  bool operator==(const DisplayMode&) const = default;
};

struct AdapterIdentifier {
  std::string description;             // UTF-8, a person's name for the adapter
  std::array<uint8_t, 16> deviceId{};  // identifies the adapter in the settings
};

// A window as the platform knows it (an opaque number; 0 is none).
using WindowHandle = uint64_t;
// A monitor as the platform knows it (0 is none).
using MonitorHandle = uint64_t;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

enum class SwapEffect { Discard, Copy };
// Present once per vertical retrace, or as the platform likes.
enum class PresentInterval { Default, One };

struct PresentParameters {
  uint32_t width = 0, height = 0;  // 0, 0 in a window: its client size
  Format backBufferFormat = Format::Unknown;
  uint32_t backBufferCount = 1;
  SwapEffect swapEffect = SwapEffect::Discard;
  WindowHandle deviceWindow = 0;
  bool windowed = true;
  bool autoDepthStencil = false;
  Format depthStencilFormat = Format::Unknown;
  PresentInterval interval = PresentInterval::Default;
  bool operator==(const PresentParameters&) const = default;
};

struct BackBufferDesc {
  uint32_t width = 0, height = 0;
  Format format = Format::Unknown;
};

}  // namespace gw::window
