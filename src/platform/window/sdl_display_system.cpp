#include "platform/window/sdl_display_system.h"

#include <SDL.h>


#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/gl/window_gl.h"
#include "platform/window/sdl_saver_device.h"
#include "platform/window/sdl_window_system.h"

namespace gw::window {

namespace {

bool Contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

uint64_t Fnv1a(const std::string& s, uint64_t seed) {
  uint64_t h = seed;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

Format FormatFromSdl(uint32_t f) {
  switch (f) {
    case SDL_PIXELFORMAT_RGB565: return Format::R5G6B5;
    case SDL_PIXELFORMAT_RGB555: return Format::X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555: return Format::A1R5G5B5;
    case SDL_PIXELFORMAT_ARGB4444: return Format::A4R4G4B4;
    case SDL_PIXELFORMAT_RGB444: return Format::X4R4G4B4;
    case SDL_PIXELFORMAT_ARGB8888: return Format::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB24: return Format::R8G8B8;
    default: return Format::X8R8G8B8;  // RGB888 and the 32-bit orders
  }
}

AdapterId AdapterIdOf(const GlRendererInfo& renderer) {
  AdapterId id{};
  const std::string key = renderer.vendor + "\n" + renderer.renderer;
  const uint64_t a = Fnv1a(key, 0xcbf29ce484222325ull), b = Fnv1a(key, 0x84222325cbf29ce4ull);
  for (int i = 0; i < 8; ++i) {
    id[i] = static_cast<uint8_t>(a >> (8 * i));
    id[8 + i] = static_cast<uint8_t>(b >> (8 * i));
  }
  return id;
}

GlRendererInfo ProbeGlRenderer() {
  GlRendererInfo info;
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    info.error = std::string("SDL_CreateWindow with OpenGL: ") + SDL_GetError();
    return info;
  }
  gfx::RequestGlContextAttributes();
  if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
    SDL_GL_MakeCurrent(window, context);
    info.renderer = gfx::CurrentGlRenderer();
    info.vendor = gfx::CurrentGlVendor();
    info.available = true;
    info.software = Contains(info.renderer, "llvmpipe") || Contains(info.renderer, "softpipe") ||
                    Contains(info.renderer, "swrast") || Contains(info.renderer, "Software Rasterizer");
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
  } else {
    info.error = std::string("SDL_GL_CreateContext for OpenGL 3.3 core: ") + SDL_GetError();
  }
  SDL_DestroyWindow(window);
  return info;
}

GlRendererInfo ProbeGlRendererBeforeStart() {
  // The same driver and signal choices as the window system makes when it starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  GlRendererInfo info = ProbeGlRenderer();
  // Closing the display connection also drops the GL driver chosen for it.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return info;
}

SdlDisplaySystem::SdlDisplaySystem(SdlWindowSystem& windows, GlRendererInfo renderer,
                                   std::optional<AdapterId> settingsId)
    : windows_(windows), renderer_(std::move(renderer)), settingsId_(settingsId) {}

bool SdlDisplaySystem::Offers(DeviceType type) const {
  if (!renderer_.available) return false;
  if (type == DeviceType::HAL) return !renderer_.software;
  if (type == DeviceType::SW) return renderer_.software;
  return false;  // no reference rasteriser
}

int SdlDisplaySystem::GetAdapterCount() { return SDL_GetNumVideoDisplays(); }

AdapterIdentifier SdlDisplaySystem::GetAdapterIdentifier(int adapter) {
  AdapterIdentifier id;
  id.description = renderer_.renderer.empty() ? "OpenGL" : renderer_.renderer;
  if (!renderer_.vendor.empty()) id.description += " (" + renderer_.vendor + ")";
  id.deviceId = settingsId_.value_or(AdapterIdOf(renderer_));
  return id;
}

DisplayMode SdlDisplaySystem::GetAdapterDisplayMode(int adapter) {
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(adapter, &m) != 0) return {};
  return {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
          FormatFromSdl(m.format)};
}

MonitorHandle SdlDisplaySystem::GetAdapterMonitor(int adapter) { return static_cast<MonitorHandle>(adapter + 1); }

std::vector<DisplayMode> SdlDisplaySystem::EnumAdapterModes(int adapter, Format format) {
  std::vector<DisplayMode> out;
  const int n = SDL_GetNumDisplayModes(adapter);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(adapter, i, &m) != 0) continue;
    // SDL reports 32-bit modes on X11; whatever it calls them, they are the 32-bit modes.
    Format f = FormatFromSdl(m.format);
    if (f == Format::A8R8G8B8 || f == Format::R8G8B8) f = Format::X8R8G8B8;
    if (f != format) continue;
    out.push_back({static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate), f});
  }
  if (out.empty() && format == Format::X8R8G8B8) {
    // Some servers list no modes: the desktop mode is the one there is.
    DisplayMode desktop = GetAdapterDisplayMode(adapter);
    if (desktop.width > 0) out.push_back({desktop.width, desktop.height, desktop.refreshRate, Format::X8R8G8B8});
  }
  return out;
}

bool SdlDisplaySystem::GetDeviceCaps(int adapter, DeviceType type, DeviceCaps* caps) {
  if (!Offers(type)) return false;
  *caps = DeviceCaps{};
  caps->adapterOrdinal = adapter;
  caps->type = type;
  // A hardware driver transforms vertices on the GPU; the software rasteriser on the CPU.
  caps->hardwareTransformAndLight = type == DeviceType::HAL;
  caps->pureDevice = type == DeviceType::HAL;
  caps->bumpEnvMap = true;  // shader-based on GL 3.3
  caps->signedTwoChannelTextures = true;  // RG8_SNORM is a required texture format of GL 3.3
  return true;
}

bool SdlDisplaySystem::CheckDeviceType(int adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                                       bool windowed) {
  // The devices draw into RGBA8 framebuffers of their own.
  return Offers(type) && Is32Bit(backBufferFormat);
}

bool SdlDisplaySystem::CheckDepthFormat(int adapter, DeviceType type, Format adapterFormat, Format backBufferFormat,
                                        Format depthFormat) {
  if (!Offers(type)) return false;
  // The depth renderbuffer formats every GL 3.3 context must support.
  return depthFormat == Format::D16 || depthFormat == Format::D24X8 || depthFormat == Format::D24S8 ||
         depthFormat == Format::D32;
}

HRESULT SdlDisplaySystem::CreateDevice(int adapter, DeviceType type, WindowHandle focusWindow, uint32_t behaviour,
                                       const PresentParameters& present, std::unique_ptr<SaverDevice>* device) {
  lastError_.clear();
  if (!Offers(type)) {
    lastError_ = std::string("the GL driver (") + renderer_.renderer + ") offers no " + DeviceTypeName(type) +
                 " device";
    return kE_NoHardwareDevice;
  }
  SDL_Window* window = windows_.SdlWindow(present.deviceWindow);
  if (!window) {
    lastError_ = "the device's window does not exist";
    return kE_FAIL;
  }
  gw::Error error;
  // Presentation interval one (and the windowed default) both wait for the refresh.
  std::unique_ptr<gfx::Device> gfxDevice = gfx::CreateWindowDevice(window, /*vsync=*/true, &error);
  if (!gfxDevice) {
    lastError_ = error.message;
    return kE_CreateDevice;
  }
  // A full-screen mode smaller than the screen is drawn at its size and shown scaled, rather
  // than switching the monitor's mode.
  if (!present.windowed && present.width > 0 && present.height > 0) {
    if (gfxDevice->Reset(present.width, present.height) != gfx::DeviceStatus::Ok) {
      lastError_ = "the " + std::to_string(present.width) + " x " + std::to_string(present.height) +
                   " drawing surface could not be made";
      return kE_CreateDevice;
    }
  }
  // The device made its context current; the swap interval it set is the driver's answer.
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  const bool swapWaits = SDL_GL_GetSwapInterval() != 0;
  SDL_DisplayMode shown{};
  const double refresh =
      SDL_GetWindowDisplayMode(window, &shown) == 0 && shown.refresh_rate > 0 ? 1.0 / shown.refresh_rate : 0.0;
  *device = std::make_unique<SdlSaverDevice>(std::move(gfxDevice), window, context, swapWaits, refresh);
  return kS_OK;
}

}  // namespace gw::window
