/*
 * Draws dialog controls with Dear ImGui at DialogRect positions converted by ToPixels. Each helper
 * places items relative to the current window, so every call belongs inside an open ImGui window.
 * CentredText word-wraps within its rectangle. The key checks ignore Enter and Escape while any
 * popup is open, which leaves those keys to the popup.
 */
#include "app/settings/dialog_widgets.h"

#include <imgui.h>

#include <string>

namespace gw::settings::widgets {

namespace {

// Draw-list calls take screen coordinates, but the layout is relative to the window's top-left
// corner.
ImVec2 ScreenPos(float x, float y) {
  const ImVec2 w = ImGui::GetWindowPos();
  return ImVec2(w.x + x, w.y + y);
}

bool AnyPopupOpen() { return ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup); }

}  // namespace

void GroupBox(const DialogRect& rect, const char* title) {
  const WindowRect r = ToPixels(rect);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float half = ImGui::GetFontSize() / 2;
  // The frame starts half a font height down, so the title drawn at the rectangle's top sits
  // across the frame's top edge.
  draw->AddRect(ScreenPos(r.x, r.y + half), ScreenPos(r.x + r.width, r.y + r.height),
                ImGui::GetColorU32(ImGuiCol_Border));
  // The title interrupts the frame's top edge.
  const ImVec2 size = ImGui::CalcTextSize(title);
  const ImVec2 at = ScreenPos(r.x + 7, r.y);
  // The window-coloured fill, 2 px wider on each side, hides the border line behind the title.
  draw->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + size.x + 2, at.y + size.y),
                      ImGui::GetColorU32(ImGuiCol_WindowBg));
  draw->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), title);
}

void Label(const DialogRect& rect, const char* text) {
  const WindowRect r = ToPixels(rect);
  // Our font runs wider than the one the layout was made for: a label that would reach into
  // the control after it ends at its own right edge instead.
  const float excess = ImGui::CalcTextSize(text).x - r.width;
  // For example, text 80 px wide in a 60 px rect at x 40 has an excess of 20 and moves to x 20. At
  // x 10 it would clamp to 0.
  const float x = excess > 0 ? (r.x > excess ? r.x - excess : 0) : r.x;
  // The frame padding lines the label's text up with a framed control placed at the same y.
  ImGui::SetCursorPos(ImVec2(x, r.y + ImGui::GetStyle().FramePadding.y));
  ImGui::TextUnformatted(text);
}

void CentredText(const DialogRect& rect, std::string_view text) {
  const WindowRect r = ToPixels(rect);
  float y = r.y;
  size_t start = 0;
  // Stops when another line would overflow the rectangle's height by more than one pixel.
  while (start < text.size() && y + ImGui::GetFontSize() <= r.y + r.height + 1) {
    // Take words while the line fits; a word longer than the line is cut where it must be.
    size_t end = start, fit = start;
    while (end < text.size()) {
      size_t next = text.find(' ', end + 1);
      if (next == std::string_view::npos) next = text.size();
      const std::string_view line = text.substr(start, next - start);
      if (ImGui::CalcTextSize(line.data(), line.data() + line.size()).x > r.width) break;
      fit = end = next;
    }
    // When no whole word fits, characters are taken one at a time, always at least one, so the
    // loop always advances.
    if (fit == start) {
      fit = start + 1;
      while (fit < text.size() && ImGui::CalcTextSize(text.data() + start, text.data() + fit + 1).x <= r.width) ++fit;
    }
    const std::string_view line = text.substr(start, fit - start);
    const float width = ImGui::CalcTextSize(line.data(), line.data() + line.size()).x;
    ImGui::SetCursorPos(ImVec2(r.x + (r.width - width) / 2, y));
    ImGui::TextUnformatted(line.data(), line.data() + line.size());
    y += ImGui::GetTextLineHeightWithSpacing();
    // Spaces after the break are skipped, so the next line does not start indented.
    start = fit;
    while (start < text.size() && text[start] == ' ') ++start;
  }
}

bool Button(const DialogRect& rect, const char* label, bool isDefault) {
  const WindowRect r = ToPixels(rect);
  ImGui::SetCursorPos(ImVec2(r.x, r.y));
  // The default button gets a 2 px border, pushed and popped around this one button only.
  if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  const bool pressed = ImGui::Button(label, ImVec2(r.width, r.height));
  if (isDefault) ImGui::PopStyleVar();
  return pressed;
}

void Place(const DialogRect& rect) {
  const WindowRect r = ToPixels(rect);
  ImGui::SetCursorPos(ImVec2(r.x, r.y));
  ImGui::SetNextItemWidth(r.width);
}

bool EnterPressed() {
  // Passing false turns off key repeat, so a held key counts once.
  return !AnyPopupOpen() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                             ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
}

bool EscapePressed() {
  return !AnyPopupOpen() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

}  // namespace gw::settings::widgets
