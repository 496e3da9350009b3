#pragma once
// The music player's notifications (a track finished...) reach the frame loop as a saver
// event of kind MediaEvent, as its own window message would. Safe to call from any thread
// once the window system exists; the code is handed to the application's OnMediaEvent.
namespace gw::window {

// False when there is no window system to deliver it.
bool PostMediaEvent(int code);

}  // namespace gw::window
