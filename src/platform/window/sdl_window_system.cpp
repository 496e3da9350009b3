#include "platform/window/sdl_window_system.h"

#include "platform/audio/music_events.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gfx/gl/window_gl.h"
#include "platform/window/media_event.h"
#include "platform/window/terminate_signal.h"

namespace gw::window {

namespace {

// Why SDL's video could not start, with what the user can check.
std::string VideoStartCause(const char* sdlError) {
  std::string cause = std::string("SDL could not start its X11 video driver (") + sdlError + ")";
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return cause + ": DISPLAY is not set; start the saver inside an X session (XWayland under Wayland)";
  }
  return cause + ": check that the X server of DISPLAY=" + display + " runs and accepts this user";
}

// The SDL event type of media events; 0 until the window system registers it.
std::atomic<Uint32> g_mediaEventType{0};

}  // namespace

bool PostMediaEvent(int code) {
  const Uint32 type = g_mediaEventType.load();
  if (type == 0) return false;
  SDL_Event e{};
  e.type = type;
  e.user.code = code;
  return SDL_PushEvent(&e) == 1;
}

SdlWindowSystem::SdlWindowSystem() {
  // The saver handles SIGTERM itself; SDL must not turn it into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A saver window does not minimise when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the last window is a close request, handled by the shell's rules.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Hosts' windows are X11 windows: use X (XWayland under Wayland) unless the user chose a
  // driver. Without a display this fails cleanly instead of falling back to a driver that
  // draws where nobody sees it and never gets input.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  InstallTerminateHandlers();
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!ok_) lastError_ = VideoStartCause(SDL_GetError());
  if (ok_) gfx::RequestGlContextAttributes();
  if (ok_) InstallLenientXErrorHandler();
  if (ok_ && g_mediaEventType.load() == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) g_mediaEventType.store(type);
  }
}

SdlWindowSystem::~SdlWindowSystem() {
  for (auto& [handle, entry] : windows_) {
    painter_.Forget(entry.window);
    SDL_DestroyWindow(entry.window);
    if (entry.x11Child && x11_) x11_->DestroyWindow(entry.x11Child);
  }
  windows_.clear();
  // SDL's video subsystem (and its X connection with the GL driver) stays up until the
  // process ends: a dialog may still use it, and the server cleans up after a closed client.
}

SDL_Window* SdlWindowSystem::SdlWindow(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.window;
}

WindowHandle SdlWindowSystem::Register(SDL_Window* window, uint64_t child, uint64_t host, const char* what) {
  if (!window) {
    lastError_ = std::string(what) + ": " + SDL_GetError();
    return 0;
  }
  WindowHandle handle = SDL_GetWindowID(window);
  windows_[handle] = {window, child, host};
  return handle;
}

std::vector<MonitorInfo> SdlWindowSystem::EnumerateMonitors() {
  std::vector<MonitorInfo> out;
  if (!ok_) return out;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) != 0) continue;
    MonitorInfo info;
    const char* name = SDL_GetDisplayName(i);
    info.monitorName = name ? name : "Display";
    info.adapterName = "OpenGL display " + std::to_string(i + 1);
    info.handle = static_cast<MonitorHandle>(i + 1);
    info.screenRect = {r.x, r.y, r.x + r.w, r.y + r.h};
    out.push_back(std::move(info));
  }
  return out;
}

WindowHandle SdlWindowSystem::CreateFullScreenWindow(MonitorHandle monitor, const Rect& screen,
                                                     const std::string& title) {
  if (!ok_) return 0;
  // The window goes on its display by number: displays that are separate X screens all
  // start at (0, 0), so a position alone would put every window on the first.
  const int display = static_cast<int>(monitor) - 1;
  const bool known = display >= 0 && display < SDL_GetNumVideoDisplays();
  const int x = known ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display)) : screen.left;
  const int y = known ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display)) : screen.top;
  SDL_Window* w = SDL_CreateWindow(title.c_str(), x, y, screen.width(), screen.height(),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                                       SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP);
  return Register(w, 0, 0, "SDL_CreateWindow (full screen)");
}

WindowHandle SdlWindowSystem::CreatePreviewWindow(WindowHandle parent, const std::string& title) {
  if (!ok_) return 0;
  if (!x11_) x11_ = std::make_unique<X11Host>();
  uint64_t child = x11_->CreateChild(parent);
  if (child == 0) {
    lastError_ = "the preview's X window " + std::to_string(parent) + " does not exist or cannot take a child window";
    return 0;
  }
  x11_->Watch(parent);
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  SDL_Window* w = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(child)));
  if (!w) {
    lastError_ = std::string("SDL_CreateWindowFrom (preview): ") + SDL_GetError();
    x11_->DestroyWindow(child);
    return 0;
  }
  SDL_SetWindowTitle(w, title.c_str());
  return Register(w, child, parent, "SDL_CreateWindowFrom (preview)");
}

WindowHandle SdlWindowSystem::AdoptHostWindow(WindowHandle host) {
  if (!ok_) return 0;
  if (!x11_) x11_ = std::make_unique<X11Host>();
  int width = 0, height = 0;
  if (!x11_->WindowSize(host, &width, &height)) {  // no such window: refuse, do not crash
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(host));
    lastError_ = std::string("XSCREENSAVER_WINDOW names the X window ") + id + ", which does not exist";
    return 0;
  }
  x11_->Watch(host);
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  SDL_Window* w = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(host)));
  return Register(w, 0, host, "SDL_CreateWindowFrom (XSCREENSAVER_WINDOW)");
}

WindowHandle SdlWindowSystem::CreateTestWindow(const Rect& client, const std::string& title) {
  if (!ok_) return 0;
  // A decorated, fixed-size window: caption, system menu and minimise box come with it.
  SDL_Window* w = SDL_CreateWindow(title.c_str(), client.left, client.top, client.width(), client.height(),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  return Register(w, 0, 0, "SDL_CreateWindow (test window)");
}

void SdlWindowSystem::DestroyWindow(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  painter_.Forget(it->second.window);
  SDL_DestroyWindow(it->second.window);
  if (it->second.x11Child && x11_) x11_->DestroyWindow(it->second.x11Child);
  windows_.erase(it);
}

Rect SdlWindowSystem::ClientRect(WindowHandle window) {
  SDL_Window* w = SdlWindow(window);
  if (!w) return {};
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(w, &width, &height);
  if (width <= 0 || height <= 0) SDL_GetWindowSize(w, &width, &height);
  return {0, 0, width, height};
}

void SdlWindowSystem::PlaceTopmost(WindowHandle window, const Rect& rect) {
  SDL_Window* w = SdlWindow(window);
  if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
  SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
}

void SdlWindowSystem::ShowCursor(bool show) {
  if (ok_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlWindowSystem::Translate(const SDL_Event& in, SaverEvent* out) {
  *out = SaverEvent{};
  if (in.type != 0 && in.type == g_mediaEventType.load()) {
    out->kind = EventKind::MediaEvent;
    out->code = in.user.code;
    return true;
  }
  // The music stream's completions: one queued code is taken per event, as the player's
  // window message would deliver it.
  if (in.type != 0 && in.type == gw::audio::MusicEventType()) {
    out->kind = EventKind::MediaEvent;
    out->code = gw::audio::NextMusicEvent();
    return true;
  }
  switch (in.type) {
    case SDL_KEYDOWN:
      out->kind = EventKind::KeyDown;
      out->window = in.key.windowID;
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (in.button.button != SDL_BUTTON_LEFT && in.button.button != SDL_BUTTON_RIGHT &&
          in.button.button != SDL_BUTTON_MIDDLE) {
        return false;
      }
      out->kind = EventKind::ButtonDown;
      out->window = in.button.windowID;
      return true;
    case SDL_MOUSEMOTION:
      out->kind = EventKind::MouseMove;
      out->window = in.motion.windowID;
      out->x = in.motion.x;
      out->y = in.motion.y;
      return true;
    case SDL_WINDOWEVENT:
      out->window = in.window.windowID;
      switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->kind = EventKind::CloseRequest; return true;
        case SDL_WINDOWEVENT_EXPOSED: out->kind = EventKind::Expose; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          hadFocus_ = true;
          out->kind = EventKind::Activate;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          // The program is deactivated only when the focus leaves all of its windows (not
          // when it moves from one of our windows to another).
          SDL_PumpEvents();
          SDL_Event next;
          if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1 &&
              next.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && windows_.count(next.window.windowID)) {
            return false;
          }
          if (!hadFocus_ || SDL_GetKeyboardFocus() != nullptr) return false;
          out->kind = EventKind::Deactivate;
          return true;
        }
        default: return false;
      }
    default: return false;
  }
}

bool SdlWindowSystem::NextPending(SaverEvent* event) {
  if (TerminateRequested() && !terminateSent_) {
    terminateSent_ = true;
    *event = SaverEvent{};
    event->kind = EventKind::Terminate;
    return true;
  }
  if (x11_) {
    for (uint64_t gone : x11_->Destroyed()) {
      for (auto& [handle, entry] : windows_) {
        if (entry.x11Host == gone || entry.x11Child == gone) {
          *event = SaverEvent{};
          event->kind = EventKind::Destroyed;
          event->window = handle;
          return true;
        }
      }
    }
  }
  SDL_Event e;
  while (ok_ && SDL_PollEvent(&e)) {
    if (Translate(e, event)) return true;
  }
  return false;
}

bool SdlWindowSystem::PeekEvent(SaverEvent* event) { return NextPending(event); }

bool SdlWindowSystem::WaitEvent(SaverEvent* event, int timeoutMs) {
  // Short slices, so a terminate signal or a host window's destruction is seen promptly.
  const Uint32 start = SDL_GetTicks();
  while (true) {
    if (NextPending(event)) return true;
    const int waited = static_cast<int>(SDL_GetTicks() - start);
    if (waited >= timeoutMs) return false;
    SDL_Event e;
    if (ok_ && SDL_WaitEventTimeout(&e, std::min(20, timeoutMs - waited)) && Translate(e, event)) return true;
    if (!ok_) SDL_Delay(static_cast<Uint32>(std::min(20, timeoutMs - waited)));
  }
}

void SdlWindowSystem::PaintErrorScreen(WindowHandle window, const Rect& bounds, const Rect& box,
                                       const std::string& text) {
  painter_.Paint(SdlWindow(window), bounds, box, text);
}

void SdlWindowSystem::PaintBlack(WindowHandle window) { painter_.Paint(SdlWindow(window), {}, {}, ""); }

void SdlWindowSystem::ShowMessageBox(WindowHandle owner, const std::string& title, const std::string& text,
                                     bool error) {
  // Without a display no box can be shown: the shell has written the text to stderr.
  if (!ok_) return;
  const Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), SdlWindow(owner));
}

}  // namespace gw::window
