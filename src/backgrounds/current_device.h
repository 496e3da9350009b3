#pragma once
// The process-wide current device: the device of the render unit being drawn. The player
// makes its unit's device current together with its screen view and resource store; the
// background and the objects drawing through it read it.
namespace gw::gfx {
class Device;
}

namespace gw {

// Null when no device is current.
gfx::Device* CurrentDevice();
void SetCurrentDevice(gfx::Device* device);

}  // namespace gw
