#pragma once
// The X11 side of hosting: checking that a host's window exists, making a child window that
// fills it (the preview), and noticing when either goes away. Uses a connection of its own,
// so it never disturbs SDL's.
#include <cstdint>
#include <vector>

struct _XDisplay;

namespace gw::window {

// Xlib's default error handler ends the process. A host may destroy its window (and with it
// our preview) while a frame is being drawn into it; that must not kill the saver, which
// notices the window's end and stops by itself. Errors are reported on stderr instead.
void InstallLenientXErrorHandler();

class X11Host {
 public:
  X11Host();
  ~X11Host();
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Size of an existing window; false when there is no such window.
  bool WindowSize(uint64_t window, int* width, int* height);
  // A mapped child of `parent` covering its whole area (0 on failure).
  uint64_t CreateChild(uint64_t parent);
  void DestroyWindow(uint64_t window);
  // Watches the window: Destroyed() reports it once it is gone.
  void Watch(uint64_t window);
  // Windows that were destroyed since the last call (watched ones and their children).
  std::vector<uint64_t> Destroyed();

 private:
  ::_XDisplay* display_ = nullptr;
  std::vector<uint64_t> watched_;
};

}  // namespace gw::window
