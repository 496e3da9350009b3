/*
 * Keeps an Xlib connection of its own for finding a window's size, creating a mapped child window
 * that fills a parent, destroying windows and reporting when watched windows are destroyed. X
 * calls on windows that may be missing run inside an ErrorTrap. The trap syncs, installs a handler
 * that only records the error code, and puts the previous handler back when it goes out of scope,
 * so a failure comes back as a return value. Watch adds a window to watched_ once it has selected
 * StructureNotify on it. Destroyed drains the event queue and returns each watched window whose
 * DestroyNotify arrived, dropping it from the list. DestroyWindow removes the window from watched_
 * first, so a window this code destroys is never reported.
 */
#include "platform/window/x11_host.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>

namespace gw::window {

namespace {

// X errors on a window that does not exist (or vanished) must not end the process.
int g_lastError = 0;
// Returning 0 lets Xlib carry on. Only the latest error code is kept.
int RecordError(Display*, XErrorEvent* e) {
  g_lastError = e->error_code;
  return 0;
}

class ErrorTrap {
 public:
  // Syncing before the reset settles errors from earlier requests, so they are not blamed on this
  // trap.
  explicit ErrorTrap(Display* d) : display_(d) {
    XSync(display_, False);
    g_lastError = 0;
    previous_ = XSetErrorHandler(RecordError);
  }
  // Syncing before the old handler returns makes errors from requests sent inside the trap still
  // reach RecordError.
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  // The sync waits for replies to requests already sent. The result covers every error since
  // construction, not only the latest call.
  bool failed() {
    XSync(display_, False);
    return g_lastError != 0;
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

// Passing one byte less than the buffer keeps its final zero. Returning 0 keeps the process
// running.
int ReportError(Display* display, XErrorEvent* e) {
  char text[128] = {};
  XGetErrorText(display, e->error_code, text, sizeof text - 1);
  std::fprintf(stderr, "glimwright: X error ignored: %s (request %d)\n", text, e->request_code);
  return 0;
}

}  // namespace

void InstallLenientXErrorHandler() { XSetErrorHandler(ReportError); }

X11Host::X11Host() { display_ = XOpenDisplay(nullptr); }

X11Host::~X11Host() {
  if (display_) XCloseDisplay(display_);
}

// A missing window is seen through the trap, because the error arrives through the handler, as
// well as through the Status. On failure *width and *height are left untouched.
bool X11Host::WindowSize(uint64_t window, int* width, int* height) {
  if (!display_ || window == 0) return false;
  ErrorTrap trap(display_);
  XWindowAttributes attrs{};
  Status ok = XGetWindowAttributes(display_, static_cast<Window>(window), &attrs);
  if (trap.failed() || !ok) return false;
  *width = attrs.width;
  *height = attrs.height;
  return true;
}

// The child takes its size from the parent, raised to at least 1 in each direction, because X
// rejects a zero size; a 0 × 0 parent gives a 1 × 1 child.
uint64_t X11Host::CreateChild(uint64_t parent) {
  int w = 0, h = 0;
  if (!WindowSize(parent, &w, &h)) return 0;
  ErrorTrap trap(display_);
  XSetWindowAttributes attrs{};
  attrs.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  attrs.event_mask = StructureNotifyMask;
  Window child = XCreateWindow(display_, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(std::max(w, 1)),
                               static_cast<unsigned>(std::max(h, 1)), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &attrs);
  if (trap.failed() || child == 0) return 0;
  XMapWindow(display_, child);
  // Mapping is checked separately because it can fail after creation, for example if the parent
  // has vanished.
  if (trap.failed()) return 0;
  return child;
}

void X11Host::DestroyWindow(uint64_t window) {
  if (!display_ || window == 0) return;
  // Erase-remove drops every copy, including copies left by repeated Watch calls.
  watched_.erase(std::remove(watched_.begin(), watched_.end(), window), watched_.end());
  ErrorTrap trap(display_);
  XDestroyWindow(display_, static_cast<Window>(window));
}

void X11Host::Watch(uint64_t window) {
  if (!display_ || window == 0) return;
  ErrorTrap trap(display_);
  // Selecting StructureNotify on a host's window adds to its other clients' selections.
  XSelectInput(display_, static_cast<Window>(window), StructureNotifyMask);
  // The window is recorded only if the selection took effect; watching it twice stores it twice.
  if (!trap.failed()) watched_.push_back(window);
}

std::vector<uint64_t> X11Host::Destroyed() {
  std::vector<uint64_t> gone;
  if (!display_) return gone;
  // Every queued event is consumed, and events other than DestroyNotify are dropped. Removing all
  // copies at 110 means a window is reported once.
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type != DestroyNotify) continue;
    uint64_t w = e.xdestroywindow.window;
    if (std::find(watched_.begin(), watched_.end(), w) != watched_.end()) {
      gone.push_back(w);
      watched_.erase(std::remove(watched_.begin(), watched_.end(), w), watched_.end());
    }
  }
  return gone;
}

}  // namespace gw::window
