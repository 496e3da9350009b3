#pragma once
// The few plain GL operations that code drawing its own windows outside the device (the
// error screen, dialogs, the renderer probe) needs. Each acts on the calling thread's
// current GL context, so those callers need no GL headers of their own.
#include <string>

namespace gw::gfx {

// Makes SDL give the windows and GL contexts it creates next what the devices draw with:
// GL 3.3 core, double-buffered, no depth or stencil buffer (devices draw into framebuffers
// of their own). Every window of the process and every context in one is asked for alike.
void RequestGlContextAttributes();

// Clears the whole window framebuffer of width x height pixels to an opaque colour.
void ClearWindowFramebuffer(int width, int height, float red, float green, float blue);

// The current context's renderer and vendor names; empty when GL does not tell.
std::string CurrentGlRenderer();
std::string CurrentGlVendor();

}  // namespace gw::gfx
