#pragma once
// Keeping the saver answering while the main thread is busy with one long piece of work
// (reading a show, waiting for a picture, a frame that takes long to draw).
//
// The shell installs a pump: it looks at the window events and returns true when one of
// them ends the saver (a key, a mouse move past the threshold, a termination request). Long
// work calls CheckStop() at points where it can give up; on the thread that installed the
// pump that runs the pump (at most every kPumpIntervalMs), and everywhere it reads the stop
// flag. Once a stop is requested, the work gives up (a load fails, a frame is left unfinished)
// and the shell ends the saver when control returns to it.
#include <atomic>
#include <functional>

namespace gw {

inline constexpr int kPumpIntervalMs = 40;

// Installs `pump` for the calling thread (empty: none) and clears any earlier request.
void SetStopPump(std::function<bool()> pump);
// True once a stop was requested; may run the pump (see above). Cheap between pumps.
bool CheckStop();
// The flag alone, for other threads (decoders look at it between rows).
const std::atomic<bool>& StopFlag();
bool StopRequested();
void RequestStop();
void ClearStopRequest();

}  // namespace gw
