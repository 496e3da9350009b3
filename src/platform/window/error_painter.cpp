/*
 * Draws the error screen or plain black into an SDL window that has no drawing device. Each window
 * gets its own Target: a GL context, an ImGui context, a font and the OpenGL3 backend, created on
 * first Paint and cached in targets_ until Forget. Paint and Forget hold a ContextGuard, so the GL
 * context that was current before the call is current again after it. Every ImGui switch also
 * restores the previous ImGui context.
 */
#include "platform/window/error_painter.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/gl/window_gl.h"
#include "platform/imgui/ui_font.h"

namespace gw::window {

namespace {

// Keeps the caller's GL context current across our drawing.
class ContextGuard {
 public:
  // The guard records the current window and context. On exit it restores them only if a context
  // was current; otherwise the painter's context is left current.
  ContextGuard() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~ContextGuard() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

constexpr ImU32 kBlack = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kWindowColour = IM_COL32(255, 255, 255, 255);
constexpr float kFontPixels = 15.0f;
constexpr float kMargin = 6.0f;

}  // namespace

// ok records whether the OpenGL3 backend initialised. Drawing and backend shutdown depend on it.
struct ErrorPainter::Target {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ImGuiContext* imgui = nullptr;
  ImFont* font = nullptr;
  bool ok = false;

  ~Target() {
    if (imgui) {
      ContextGuard guard;
      // The window's own context must be current so that the backend deletes its GL objects in the
      // context that made them.
      SDL_GL_MakeCurrent(window, context);
      ImGuiContext* previous = ImGui::GetCurrentContext();
      ImGui::SetCurrentContext(imgui);
      if (ok) ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext(imgui);
      // If the destroyed ImGui context was the current one, no context is left current rather than
      // a dangling one.
      ImGui::SetCurrentContext(previous == imgui ? nullptr : previous);
    }
    if (context) SDL_GL_DeleteContext(context);
  }
};

ErrorPainter::ErrorPainter() = default;
ErrorPainter::~ErrorPainter() = default;

// A Target is cached even when context creation failed. A window that cannot get a context is then
// not retried on each Paint.
ErrorPainter::Target* ErrorPainter::TargetFor(SDL_Window* window) {
  auto it = targets_.find(window);
  if (it != targets_.end()) return it->second.get();
  auto target = std::make_unique<Target>();
  target->window = window;
  gfx::RequestGlContextAttributes();
  // SDL_GL_CreateContext makes the new context current, so the backend initialised below belongs
  // to it.
  target->context = SDL_GL_CreateContext(window);
  if (target->context) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    target->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(target->imgui);
    // A null IniFilename stops ImGui from writing a settings file.
    ImGui::GetIO().IniFilename = nullptr;
    target->font = gw::ui::AddUiFont(ImGui::GetIO().Fonts, kFontPixels);
    target->ok = ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGui::SetCurrentContext(previous);
  }
  Target* raw = target.get();
  targets_[window] = std::move(target);
  return raw;
}

void ErrorPainter::Forget(SDL_Window* window) {
  // Destroying a Target switches GL contexts, so the caller's context is restored afterwards.
  ContextGuard guard;
  targets_.erase(window);
}

void ErrorPainter::Paint(SDL_Window* window, const Rect& bounds, const Rect& box, const std::string& text) {
  if (!window) return;
  ContextGuard guard;
  Target* t = TargetFor(window);
  // With no usable context, the call returns without clearing or swapping.
  if (!t->context || SDL_GL_MakeCurrent(window, t->context) != 0) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  gfx::ClearWindowFramebuffer(w, h, 0, 0, 0);

  if (t->ok && box.width() > 0 && box.height() > 0) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(t->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // No real frame timing exists here. ImGui needs a positive delta, so a fixed value is used.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 b0(static_cast<float>(box.left), static_cast<float>(box.top));
    const ImVec2 b1(static_cast<float>(box.right), static_cast<float>(box.bottom));
    // The outer clip keeps all drawing inside bounds.
    dl->PushClipRect(ImVec2(static_cast<float>(bounds.left), static_cast<float>(bounds.top)),
                     ImVec2(static_cast<float>(bounds.right), static_cast<float>(bounds.bottom)), false);
    dl->AddRectFilled(b0, b1, kWindowColour);
    dl->AddRect(b0, b1, kBlack);

    // Word-wrap into lines, then centre every line and the block as a whole.
    ImFont* font = t->font;
    const float size = font->FontSize;
    // Wrap width is the box width minus both margins, kept at least 1 pixel.
    const float wrap = std::max(1.0f, b1.x - b0.x - 2 * kMargin);
    struct Line {
      const char* begin;
      const char* end;
      float width;
    };
    std::vector<Line> lines;
    const char* s = text.data();
    const char* end = text.data() + text.size();
    while (s < end) {
      const char* stop = font->CalcWordWrapPositionA(1.0f, s, end, wrap);
      if (stop == s) ++stop;  // a word wider than the box: at least one character a line
      const char* lineEnd = stop;
      while (lineEnd > s && (lineEnd[-1] == ' ' || lineEnd[-1] == '\n')) --lineEnd;
      float lw = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, lineEnd).x;
      lines.push_back({s, lineEnd, lw});
      s = stop;
      while (s < end && (*s == ' ' || *s == '\n')) ++s;
    }
    const float total = lines.size() * size;
    // Example: a box 100 pixels high with 3 lines at 15 pixels gives total 45, so y = top + 27.5.
    // Text taller than the box starts above it and is clipped at 718.
    float y = b0.y + ((b1.y - b0.y) - total) / 2;
    dl->PushClipRect(b0, b1, true);
    for (const Line& line : lines) {
      float x = b0.x + ((b1.x - b0.x) - line.width) / 2;
      dl->AddText(font, size, ImVec2(x, y), kBlack, line.begin, line.end);
      y += size;
    }
    dl->PopClipRect();
    dl->PopClipRect();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
  }
  // The swap happens even when the box is empty, so the black clear is shown.
  SDL_GL_SwapWindow(window);
}

}  // namespace gw::window
