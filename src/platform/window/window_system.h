#pragma once
// Windows, events and device-less painting as the shell needs them. The SDL implementation
// makes real windows; tests script events and record what was made.
#include <memory>
#include <string>
#include <vector>

#include "platform/window/display_types.h"
#include "platform/window/saver_event.h"

namespace gw::window {

struct MonitorInfo {
  std::string adapterName;  // UTF-8
  std::string monitorName;
  MonitorHandle handle = 0;  // 0: not attached to the desktop
  Rect screenRect;           // in desktop coordinates
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The monitors in the system's order (at most nine are used).
  virtual std::vector<MonitorInfo> EnumerateMonitors() = 0;

  // A borderless, topmost window covering the monitor `monitor` (an EnumerateMonitors handle)
  // whose rectangle is `screen` (0 on failure).
  virtual WindowHandle CreateFullScreenWindow(MonitorHandle monitor, const Rect& screen, const std::string& title) = 0;
  // A window inside the host's window, filling its client area.
  virtual WindowHandle CreatePreviewWindow(WindowHandle parent, const std::string& title) = 0;
  // The host's own window, drawn into directly (a screen-locker host).
  virtual WindowHandle AdoptHostWindow(WindowHandle host) = 0;
  // A top-level window with caption, system menu and minimise box, of the given client area.
  virtual WindowHandle CreateTestWindow(const Rect& client, const std::string& title) = 0;
  virtual void DestroyWindow(WindowHandle window) = 0;
  virtual Rect ClientRect(WindowHandle window) = 0;
  // Moves the window over the rectangle, above others, without activating it.
  virtual void PlaceTopmost(WindowHandle window, const Rect& rect) = 0;
  virtual void ShowCursor(bool show) = 0;

  // The next pending event, without waiting.
  virtual bool PeekEvent(SaverEvent* event) = 0;
  // Waits up to timeoutMs for an event.
  virtual bool WaitEvent(SaverEvent* event, int timeoutMs) = 0;

  // Painting while no device draws: the error box with its text over black, or black only.
  virtual void PaintErrorScreen(WindowHandle window, const Rect& bounds, const Rect& box,
                                const std::string& text) = 0;
  virtual void PaintBlack(WindowHandle window) = 0;
  // A modal message box (error icon when `error`); nothing when none can be shown.
  virtual void ShowMessageBox(WindowHandle owner, const std::string& title, const std::string& text,
                              bool error) = 0;
  // What went wrong in the last failed call (starting the window system, making a window):
  // the call and the platform's own error text. Empty when nothing is known.
  virtual std::string LastError() const { return {}; }
};

// What the shell runs on: the windows, and a factory for the display system (nothing when
// the graphics system cannot start).
class SaverPlatform {
 public:
  virtual ~SaverPlatform() = default;
  virtual WindowSystem& windows() = 0;
  virtual std::unique_ptr<class DisplaySystem> CreateDisplaySystem() = 0;
  // Why CreateDisplaySystem answered nothing (empty when unknown).
  virtual std::string LastError() const { return {}; }
  // The setting that names a screen-locker host's window (XSCREENSAVER_WINDOW), or null.
  virtual const char* HostWindowSetting() { return nullptr; }
  // Lowers the process's scheduling priority (the saver runs at idle priority).
  virtual void LowerPriority() {}
};

}  // namespace gw::window
