#pragma once
// How the frame loop keeps its pace. Where the display's swap waits for the refresh, the
// swap paces the frames; where it does not (no vertical sync, a virtual X server) or where
// the user asks for fewer frames than the display refreshes, the loop waits between frames
// to hold the frame-rate limit, so an idle desktop is not kept busy drawing frames nobody
// sees. The decisions take times from the caller, so they can be checked with a fake clock.
#include <cstdint>

namespace gw::shell {

// The limit a saver starts with when none is stored: frames a second; 0 is no limit.
inline constexpr uint32_t kDefaultMaxFrameRate = 60;
// Stored limits above this are taken as this.
inline constexpr uint32_t kHighestMaxFrameRate = 1000;

class FramePacer {
 public:
  // `maxFrameRate`: frames a second at most, 0 for no limit (clamped to kHighestMaxFrameRate).
  // `swapWaits`: the device asked for the swap to wait for the refresh and the driver took it.
  // `refreshSeconds`: the display's refresh period (0: unknown, taken as 1/60 s).
  void Configure(uint32_t maxFrameRate, bool swapWaits, double refreshSeconds);

  // A frame was presented at `now` (seconds on any steady clock). Answers when the next
  // frame may start: at or before `now` means at once.
  double NextFrameAt(double now);

  // Whether the swap is (still) believed to wait for the refresh.
  bool swapWaits() const { return swapWaits_; }
  // Whether the loop waits between frames.
  bool limiting() const;
  uint32_t maxFrameRate() const { return maxFrameRate_; }

  // Presents this many times in a row closer together than half a refresh show that the swap
  // does not wait after all.
  static constexpr int kFastSwapsToDecide = 20;

 private:
  uint32_t maxFrameRate_ = kDefaultMaxFrameRate;
  bool swapWaits_ = false;
  double refresh_ = 1.0 / 60.0;
  double lastPresent_ = -1;
  double scheduled_ = -1;  // when the frame presented last was due to start
  int fastSwaps_ = 0;
};

}  // namespace gw::shell
