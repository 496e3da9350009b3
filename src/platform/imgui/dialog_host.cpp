/*
 * Runs one dialog in an SDL window with its own GL context and Dear ImGui context. Open builds the
 * window, the GL context, the ImGui context and both ImGui backends; Frame pumps events, wraps the
 * caller's widgets in a panel that fills the window, renders and swaps; RunModal repeats Frame;
 * the destructor tears the same things down. Each of these entry points holds a CurrentGuard, so
 * whatever GL and ImGui contexts were current before the call are current again afterwards. Frame
 * returns false until Open has made both the window and the ImGui context.
 */
#include "platform/imgui/dialog_host.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/gfx/gl/window_gl.h"
#include "platform/imgui/ui_font.h"
#include "platform/window/terminate_signal.h"

namespace gw::ui {

namespace {

// Records the SDL window, GL context and ImGui context current at construction and makes them
// current again on destruction.
class CurrentGuard {
 public:
  CurrentGuard()
      : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()), imgui_(ImGui::GetCurrentContext()) {}
  ~CurrentGuard() {
    // With no GL context current on entry, the GL binding is left as the body set it; the ImGui
    // context is restored even when it was null.
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    ImGui::SetCurrentContext(imgui_);
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  ImGuiContext* imgui_;
};

}  // namespace

DialogHost::~DialogHost() {
  if (!window_) return;
  CurrentGuard guard;
  if (imgui_) {
    // The ImGui backends shut down whichever ImGui context is current and free GL objects in the
    // current GL context, so this dialog's contexts are made current first.
    SDL_GL_MakeCurrent(window_, context_);
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
  }
  if (context_) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

bool DialogHost::Open(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  CurrentGuard guard;
  gfx::RequestGlContextAttributes();
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window_) return false;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return false;
  SDL_GL_MakeCurrent(window_, context_);
  // Ties each buffer swap to the display refresh, which paces the frame loop.
  SDL_GL_SetSwapInterval(1);
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // A null file name stops ImGui from reading or writing window layout to an ini file.
  io.IniFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  AddUiFont(io.Fonts, 15.0f);
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.FrameBorderSize = 1;
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  return ImGui_ImplOpenGL3_Init("#version 330 core");
}

bool DialogHost::Frame(const std::function<void()>& draw) {
  if (!window_ || !imgui_) return false;
  CurrentGuard guard;
  SDL_GL_MakeCurrent(window_, context_);
  ImGui::SetCurrentContext(imgui_);
  const Uint32 id = SDL_GetWindowID(window_);
  // A few frames after input let the widgets settle (hover, release); after that the dialog
  // sleeps until something happens. A signal ends the wait early or within kIdleWaitMs.
  constexpr int kSettleFrames = 3;
  // SDL_WaitEventTimeout with a null event only waits and leaves the event queued, so the poll
  // loop below still receives it; after three frames without events the next call sleeps up to 100
  // ms.
  if (quietFrames_ >= kSettleFrames && !window::TerminateRequested()) SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    any = true;
    // Events of other windows (a saver behind the dialog) are not ours to handle.
    if (e.type == SDL_WINDOWEVENT && e.window.windowID != id) continue;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
  }
  quietFrames_ = any ? 0 : quietFrames_ + 1;
  // Checked after polling so a signal that arrived during the wait ends the dialog without drawing
  // another frame.
  if (window::TerminateRequested()) {
    closeRequested_ = true;
    return false;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::Begin("##dialog", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  draw();
  ImGui::End();
  ImGui::Render();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  gfx::ClearWindowFramebuffer(w, h, 0.94f, 0.94f, 0.94f);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window_);
  return !closeRequested_;
}

void DialogHost::ShowMessage(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_);
}

void DialogHost::RunModal(const std::function<bool()>& draw) {
  bool open = true;
  while (open) {
    // The answer from `draw` takes effect after the frame it was drawn in, so a false answer still
    // gets its frame rendered before the loop ends.
    if (!Frame([&] { open = draw(); })) break;
  }
}

}  // namespace gw::ui
