#include "platform/window/terminate_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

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

void StartTerminateWatchdog(int graceMs) {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  std::thread([graceMs] {
    using namespace std::chrono_literals;
    while (g_terminate == 0) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(graceMs));
    _exit(0);  // the main thread did not finish in time: end without running its cleanup
  }).detach();
}

}  // namespace gw::window
