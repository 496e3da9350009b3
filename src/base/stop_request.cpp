#include "base/stop_request.h"

#include <chrono>
#include <thread>
#include <utility>

namespace gw {

namespace {

std::atomic<bool> g_stop{false};
std::function<bool()> g_pump;
std::thread::id g_pumpThread;
std::chrono::steady_clock::time_point g_lastPump;
bool g_inPump = false;

}  // namespace

void SetStopPump(std::function<bool()> pump) {
  g_pump = std::move(pump);
  g_pumpThread = std::this_thread::get_id();
  g_lastPump = std::chrono::steady_clock::now();
  g_stop.store(false);
}

bool CheckStop() {
  if (g_stop.load(std::memory_order_relaxed)) return true;
  if (!g_pump || g_inPump || std::this_thread::get_id() != g_pumpThread) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastPump < std::chrono::milliseconds(kPumpIntervalMs)) return false;
  g_lastPump = now;
  g_inPump = true;
  const bool stop = g_pump();
  g_inPump = false;
  if (stop) g_stop.store(true);
  return g_stop.load();
}

const std::atomic<bool>& StopFlag() { return g_stop; }
bool StopRequested() { return g_stop.load(); }
void RequestStop() { g_stop.store(true); }
void ClearStopRequest() { g_stop.store(false); }

}  // namespace gw
