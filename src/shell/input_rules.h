#pragma once
// Which events interrupt the saver. Keys and buttons interrupt at once, the mouse only on
// the sixth message that reports a changed position (so a jittering mouse or the pointer
// warp at start-up does not end the saver), losing the focus counts as a key. In the
// windowed test mode input never interrupts; closing the window ends the program. In full
// screen the system commands that would close or switch away are swallowed.
#include "shell/platform_types.h"
#include "shell/saver_mode.h"

namespace gw::shell {

enum class InputAction {
  Default,    // nothing for the saver to do
  Interrupt,  // call InterruptSaver
  EndSaver,   // the window is gone (preview, windowed test)
  Swallow,    // handled: the event must have no effect
};

class InputRules {
 public:
  InputAction Handle(SaverMode mode, const SaverEvent& event, bool hasPasswordCheck = false);
  void ResetMouseMoves() { mouseMoves_ = 0; }
  unsigned mouseMoves() const { return mouseMoves_; }

 private:
  unsigned mouseMoves_ = 0;
  int lastX_ = -1, lastY_ = -1;
};

// InterruptSaver proceeds only in the windowed test mode, or in full screen while no
// password check runs; in preview the host owns the input.
constexpr bool InterruptAllowed(SaverMode mode, bool checkingPassword) {
  return mode == SaverMode::Windowed || (mode == SaverMode::FullScreen && !checkingPassword);
}

}  // namespace gw::shell
