#pragma once
// The shell's windows and events on SDL2 (X11): full-screen windows per display, a child of
// a host's window for the preview, a host's own window, the test window; SDL events turned
// into saver events; device-less painting; message boxes.
#include <map>
#include <memory>

#include "platform/window/error_painter.h"
#include "platform/window/window_system.h"
#include "platform/window/x11_host.h"

struct SDL_Window;
union SDL_Event;

namespace gw::window {

class SdlWindowSystem final : public WindowSystem {
 public:
  SdlWindowSystem();
  ~SdlWindowSystem() override;

  bool ok() const { return ok_; }
  SDL_Window* SdlWindow(WindowHandle window) const;

  std::vector<MonitorInfo> EnumerateMonitors() override;
  WindowHandle CreateFullScreenWindow(MonitorHandle monitor, const Rect& screen, const std::string& title) override;
  WindowHandle CreatePreviewWindow(WindowHandle parent, const std::string& title) override;
  WindowHandle AdoptHostWindow(WindowHandle host) override;
  WindowHandle CreateTestWindow(const Rect& client, const std::string& title) override;
  void DestroyWindow(WindowHandle window) override;
  Rect ClientRect(WindowHandle window) override;
  void PlaceTopmost(WindowHandle window, const Rect& rect) override;
  void ShowCursor(bool show) override;
  bool PeekEvent(SaverEvent* event) override;
  bool WaitEvent(SaverEvent* event, int timeoutMs) override;
  void PaintErrorScreen(WindowHandle window, const Rect& bounds, const Rect& box, const std::string& text) override;
  void PaintBlack(WindowHandle window) override;
  void ShowMessageBox(WindowHandle owner, const std::string& title, const std::string& text, bool error) override;
  std::string LastError() const override { return lastError_; }

 private:
  struct Entry {
    SDL_Window* window = nullptr;
    uint64_t x11Child = 0;   // our child window inside a host's (preview)
    uint64_t x11Host = 0;    // a host's window we watch
  };
  // Registers a made window; on failure (null) notes `what` with SDL's error text.
  WindowHandle Register(SDL_Window* window, uint64_t child, uint64_t host, const char* what);
  bool Translate(const ::SDL_Event& in, SaverEvent* out);
  bool NextPending(SaverEvent* event);

  bool ok_ = false;
  std::string lastError_;
  std::map<WindowHandle, Entry> windows_;
  std::unique_ptr<X11Host> x11_;
  ErrorPainter painter_;
  bool hadFocus_ = false;
  bool terminateSent_ = false;
};

}  // namespace gw::window
