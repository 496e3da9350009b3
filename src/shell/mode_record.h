#pragma once
// One usable display mode of a device kind: size, back-buffer format, the behaviour flags
// the device is created with and the depth-stencil format that goes with it.
#include <cstdint>

#include "shell/platform_types.h"

namespace gw::shell {

struct ModeRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  Format format = Format::Unknown;
  uint32_t behaviour = 0;
  Format depthFormat = Format::Unknown;
  bool operator==(const ModeRecord&) const = default;
};

}  // namespace gw::shell
