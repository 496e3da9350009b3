#pragma once
// A window for one of the program's dialogs: an SDL2 window with a GL context of its own and
// a Dear ImGui context drawing into it. The caller builds the widgets each frame; the GL
// context and ImGui context that were current before are current again after every frame.
#include <functional>
#include <string>

struct SDL_Window;
struct ImGuiContext;
struct ImFont;

namespace gw::ui {

class DialogHost {
 public:
  DialogHost() = default;
  ~DialogHost();
  DialogHost(const DialogHost&) = delete;
  DialogHost& operator=(const DialogHost&) = delete;

  // A fixed-size window of width x height pixels; false when no window or GL context.
  bool Open(const std::string& title, int width, int height);
  // Handles pending events and draws one frame; `draw` adds the widgets (it runs inside a
  // panel that fills the window). False once the window has been asked to close, or the
  // process to end (SIGTERM, SIGINT, SIGHUP). When nothing has happened for a few frames it
  // first waits for an event, at most kIdleWaitMs, so an idle dialog does not keep a core busy.
  static constexpr int kIdleWaitMs = 100;
  bool Frame(const std::function<void()>& draw);
  // Frames until `draw` answers false or the window is closed.
  void RunModal(const std::function<bool()>& draw);

  // An information message box owned by the dialog.
  void ShowMessage(const std::string& title, const std::string& text);

  SDL_Window* window() const { return window_; }
  bool closeRequested() const { return closeRequested_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  ImGuiContext* imgui_ = nullptr;
  bool closeRequested_ = false;
  int quietFrames_ = 0;  // frames since the last event
};

}  // namespace gw::ui
