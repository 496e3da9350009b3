#pragma once
// One device drawing for one adapter: how it was created (so it can be reset or made
// again), the device itself, which resource stages have run, and its two texts.
#include <memory>
#include <string>

#include "shell/platform_types.h"

namespace gw::shell {

struct RenderUnit {
  int adapterIndex = -1;
  int adapterOrdinal = 0;
  DeviceType deviceType = DeviceType::HAL;
  uint32_t behaviour = 0;
  std::unique_ptr<SaverDevice> device;
  PresentParameters present;
  bool resourcesCreated = false;
  bool resourcesReset = false;
  std::string deviceDescription;  // at most 89 characters
  std::string frameRateText;      // at most 39 characters
};

}  // namespace gw::shell
