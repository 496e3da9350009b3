#pragma once
// What the shell knows about one display adapter: its identity, desktop mode, the device
// kinds it offers and the user's choices for it.
#include <vector>

#include "shell/device_kind_record.h"
#include "shell/platform_types.h"

namespace gw::shell {

struct AdapterRecord {
  static constexpr size_t kMaxKinds = 3;

  int monitorIndex = -1;
  AdapterIdentifier identifier;
  DisplayMode desktopMode;
  std::vector<DeviceKindRecord> deviceKinds;
  bool hasHardware = false, hardwareUsable = false;
  bool hasSoftware = false, softwareUsable = false;
  // The user's display mode; 0, 0, 0 means automatic.
  uint32_t savedWidth = 0, savedHeight = 0;
  Format savedFormat = Format::Unknown;
  bool leaveBlack = false;
  bool disableHardware = false;
  int chosenKind = 0;
  WindowHandle window = 0;
};

}  // namespace gw::shell
