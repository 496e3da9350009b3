/*
 * Maps each saver event to an action by run mode; the only state kept across calls is the count of
 * mouse moves and the last pointer position, and ResetMouseMoves clears the count but not the
 * position.
 */
#include "shell/input_rules.h"

namespace gw::shell {

InputAction InputRules::Handle(SaverMode mode, const SaverEvent& event, bool hasPasswordCheck) {
  const bool windowed = mode == SaverMode::Windowed;
  switch (event.kind) {
    case EventKind::Destroyed:
      return (mode == SaverMode::Preview || windowed) ? InputAction::EndSaver : InputAction::Default;
    case EventKind::Deactivate:
    case EventKind::KeyDown:
    case EventKind::ButtonDown:
      return windowed ? InputAction::Default : InputAction::Interrupt;
    case EventKind::MouseMove:
      if (windowed) return InputAction::Default;
      // Only a report with a new position counts, so repeated reports of the same spot add
      // nothing.
      if (event.x != lastX_ || event.y != lastY_) {
        lastX_ = event.x;
        lastY_ = event.y;
        ++mouseMoves_;
      }
      // Once the count passes five, every later mouse event interrupts, even one at the same
      // position, until the count is reset.
      return mouseMoves_ > 5 ? InputAction::Interrupt : InputAction::Default;
    case EventKind::CloseRequest:
      // The system close command: swallowed in full screen, else the window goes away.
      if (mode == SaverMode::FullScreen) return InputAction::Swallow;
      return (mode == SaverMode::Preview || windowed) ? InputAction::EndSaver : InputAction::Default;
    case EventKind::SysCommand:
      if (mode == SaverMode::FullScreen && event.command != SysCommand::Other) return InputAction::Swallow;
      return InputAction::Default;
    case EventKind::PowerSuspendQuery:
      return hasPasswordCheck ? InputAction::Default : InputAction::Interrupt;
    default:
      return InputAction::Default;
  }
}

}  // namespace gw::shell
