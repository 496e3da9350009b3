/*
 * Keeps one stop flag for all threads. It also keeps a pump that CheckStop runs only on the
 * installing thread, at most once per kPumpIntervalMs.
 */
#include "base/stop_request.h"

#include <chrono>
#include <thread>
#include <utility>

namespace gw {

namespace {

std::atomic<bool> g_stop{false};
// Read by every thread (the decoding threads look at the flag), the rest only by the pump's.
std::atomic<std::thread::id> g_pumpThread{};
std::function<bool()> g_pump;
std::chrono::steady_clock::time_point g_lastPump;
bool g_inPump = false;

}  // namespace

void SetStopPump(std::function<bool()> pump) {
  g_pumpThread.store(std::thread::id{});
  g_pump = std::move(pump);
  if (g_pump) g_pumpThread.store(std::this_thread::get_id());
  g_lastPump = std::chrono::steady_clock::now();
  g_stop.store(false);
}

bool CheckStop() {
  if (g_stop.load(std::memory_order_relaxed)) return true;
  // On other threads, with no pump, or for a call made from inside the pump, CheckStop only reads
  // the flag. The last case keeps a pump that calls CheckStop from running itself again.
  if (std::this_thread::get_id() != g_pumpThread.load() || !g_pump || g_inPump) return false;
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
