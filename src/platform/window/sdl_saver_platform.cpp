#include "platform/window/sdl_saver_platform.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/sdl_display_system.h"

namespace gw::window {

namespace {

// "0x2a00007" or "44040199"; anything else is no window.
WindowHandle ParseWindowId(const char* value) {
  if (!value || !*value) return 0;
  const char* digits = value;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits += 2;
    base = 16;
  }
  if (!*digits) return 0;
  char* end = nullptr;
  errno = 0;
  unsigned long long id = std::strtoull(digits, &end, base);
  if (errno != 0 || *end != '\0' || digits[0] == '-' || digits[0] == '+' || digits[0] == ' ' || id > 0xFFFFFFFFull) {
    return 0;
  }
  return static_cast<WindowHandle>(id);
}

}  // namespace

SdlSaverPlatform::SdlSaverPlatform(bool forceSoftware) {
  if (forceSoftware) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  windows_ = std::make_unique<SdlWindowSystem>();
}

SdlSaverPlatform::~SdlSaverPlatform() = default;

std::unique_ptr<DisplaySystem> SdlSaverPlatform::CreateDisplaySystem() {
  if (!windows_->ok()) return nullptr;
  GlRendererInfo renderer = ProbeGlRenderer();
  if (!renderer.available) return nullptr;
  return std::make_unique<SdlDisplaySystem>(*windows_, std::move(renderer));
}

WindowHandle SdlSaverPlatform::HostWindow() { return ParseWindowId(std::getenv("XSCREENSAVER_WINDOW")); }

void SdlSaverPlatform::LowerPriority() {
  // The saver yields to everything else, as an idle-priority thread would.
  setpriority(PRIO_PROCESS, 0, 19);
}

}  // namespace gw::window
