#include "shell/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace gw::shell {

void FramePacer::Configure(uint32_t maxFrameRate, bool swapWaits, double refreshSeconds) {
  maxFrameRate_ = std::min(maxFrameRate, kHighestMaxFrameRate);
  swapWaits_ = swapWaits;
  // A refresh outside 10 … 1000 Hz (or none reported) is not believed: 60 Hz.
  refresh_ = std::isfinite(refreshSeconds) && refreshSeconds >= 0.001 && refreshSeconds <= 0.1 ? refreshSeconds
                                                                                                 : 1.0 / 60.0;
  lastPresent_ = scheduled_ = -1;
  fastSwaps_ = 0;
}

bool FramePacer::limiting() const {
  if (maxFrameRate_ == 0) return false;
  // A swap that waits already holds the display's rate; the limit matters only below it.
  return !swapWaits_ || 1.0 / maxFrameRate_ > refresh_ * 1.05;
}

double FramePacer::NextFrameAt(double now) {
  if (swapWaits_ && lastPresent_ >= 0) {
    // Waiting swaps cannot come faster than the refresh; many in a row that do mean the
    // driver took the swap interval without honouring it.
    fastSwaps_ = now - lastPresent_ < refresh_ * 0.5 ? fastSwaps_ + 1 : 0;
    if (fastSwaps_ >= kFastSwapsToDecide) swapWaits_ = false;
  }
  lastPresent_ = now;
  if (!limiting()) {
    scheduled_ = -1;
    return now;
  }
  const double interval = 1.0 / maxFrameRate_;
  if (scheduled_ < 0) {
    scheduled_ = now;  // the first frame paced starts the schedule
    return now;
  }
  // Frames keep to a fixed schedule, so the rate holds on average: a frame a little late
  // starts at once and the schedule goes on. A loop that fell more than a frame behind (slow
  // frames, a pause) starts a new schedule from now rather than racing to catch up.
  double next = scheduled_ + interval;
  if (now - next > interval) next = now;
  scheduled_ = next;
  return next;
}

}  // namespace gw::shell
