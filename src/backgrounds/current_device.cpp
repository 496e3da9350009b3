/*
 * Holds the current device in one unsynchronised process-wide pointer.
 */
#include "backgrounds/current_device.h"

namespace gw {

namespace {
gfx::Device* g_device = nullptr;
}

gfx::Device* CurrentDevice() { return g_device; }
void SetCurrentDevice(gfx::Device* device) { g_device = device; }

}  // namespace gw
