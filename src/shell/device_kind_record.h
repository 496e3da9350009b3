#pragma once
// One device type an adapter offers, with its capabilities and usable modes.
#include <vector>

#include "shell/platform_types.h"
#include "shell/mode_record.h"

namespace gw::shell {

struct DeviceKindRecord {
  static constexpr size_t kMaxModes = 150;

  DeviceType type = DeviceType::HAL;
  DeviceCaps caps;
  const char* typeName = "HAL";
  bool windowedOk = false;  // the desktop format works with this kind: usable in a window
  std::vector<ModeRecord> modes;
  int chosenMode = 0;  // the default mode
};

}  // namespace gw::shell
