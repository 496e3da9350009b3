#pragma once
// SIGTERM, SIGINT and SIGHUP end the saver cleanly: the handler only sets a flag (all that
// is safe in a signal handler), which the event loop turns into a Terminate event.
namespace gw::window {

void InstallTerminateHandlers();
bool TerminateRequested();

}  // namespace gw::window
