#pragma once
// One window-system event as the shell's window procedure sees it, whatever produced it
// (SDL on Linux, a test's script).
#include "platform/window/display_types.h"

namespace gw::window {

enum class EventKind {
  None,
  KeyDown,
  ButtonDown,          // left, right or middle
  MouseMove,           // x, y in window coordinates
  Activate,            // the program gained the focus
  Deactivate,          // the program lost the focus
  CloseRequest,        // the window manager asks to close the window (the system close)
  SysCommand,          // another system command (see `command`)
  Destroyed,           // the window is gone
  PowerSuspendQuery,   // the system asks whether it may suspend
  Expose,              // the window needs painting
  Terminate,           // the host asked the process to end (SIGTERM)
  Quit,                // the loop's own quit message
  MediaEvent,          // the music player has an event (code)
};

enum class SysCommand { Close, NextWindow, PrevWindow, ScreenSave, Other };

struct SaverEvent {
  EventKind kind = EventKind::None;
  WindowHandle window = 0;
  int x = 0, y = 0;
  SysCommand command = SysCommand::Other;
  int code = 0;
};

}  // namespace gw::window
