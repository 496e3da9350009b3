#include "platform/window/terminate_signal.h"

#include <signal.h>

namespace gw::window {

namespace {
volatile sig_atomic_t g_terminate = 0;
extern "C" void OnTerminate(int) { g_terminate = 1; }
}  // namespace

void InstallTerminateHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns at once
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

bool TerminateRequested() { return g_terminate != 0; }

}  // namespace gw::window
