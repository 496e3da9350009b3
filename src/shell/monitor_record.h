#pragma once
// One monitor: its names, desktop rectangle, the adapter driving it, the saver's window on
// it and the state of the moving error box shown there.
#include <string>

#include "shell/platform_types.h"
#include "shell/error_box.h"

namespace gw::shell {

struct MonitorRecord {
  std::string adapterName;
  std::string monitorName;
  MonitorHandle monitorHandle = 0;  // 0: not attached to the desktop
  Rect screenRect;
  int adapterIndex = -1;
  WindowHandle window = 0;
  ErrorBox errorBox;
};

}  // namespace gw::shell
