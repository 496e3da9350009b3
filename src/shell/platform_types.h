#pragma once
// The window and display platform's types, used throughout the shell by their short names.
#include "platform/window/display_system.h"
#include "platform/window/display_types.h"
#include "platform/window/saver_event.h"
#include "platform/window/window_system.h"

namespace gw::shell {
using namespace gw::window;
}  // namespace gw::shell
