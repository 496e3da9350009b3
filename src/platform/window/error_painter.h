#pragma once
// Paints windows that have no drawing device: the error screen (a box in the window colour,
// framed black, with the error text word-wrapped and centred, black around it) or plain
// black. Each window gets a small GL context of its own; the context that was current
// before is current again afterwards, so a device drawing elsewhere is not disturbed.
#include <map>
#include <memory>
#include <string>

#include "platform/window/display_types.h"

struct SDL_Window;

namespace gw::window {

class ErrorPainter {
 public:
  ErrorPainter();
  ~ErrorPainter();
  ErrorPainter(const ErrorPainter&) = delete;
  ErrorPainter& operator=(const ErrorPainter&) = delete;

  // `bounds` and `box` in window pixels; an empty box paints black only.
  void Paint(SDL_Window* window, const Rect& bounds, const Rect& box, const std::string& text);
  // Drops what was made for a window (before the window is destroyed).
  void Forget(SDL_Window* window);

 private:
  struct Target;
  Target* TargetFor(SDL_Window* window);
  std::map<SDL_Window*, std::unique_ptr<Target>> targets_;
};

}  // namespace gw::window
