#pragma once
// SIGTERM, SIGINT and SIGHUP end the saver cleanly: the handler only sets a flag (all that
// is safe in a signal handler), which the event loop turns into a Terminate event.
namespace gw::window {

void InstallTerminateHandlers();
bool TerminateRequested();

// The last resort for a main thread stuck in one long call (a driver compiling or drawing
// what a show asked for): once termination has been requested, a watchdog thread gives the
// event loop `grace` to end the process cleanly and then ends it itself (_exit(0)). Started
// once by the saver; later calls do nothing.
void StartTerminateWatchdog(int graceMs = 1000);

}  // namespace gw::window
