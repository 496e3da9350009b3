#pragma once
// Decoding a show's pictures ahead of use on a small pool of threads, while the thread that
// owns the graphics device makes textures of them as they come in or when it needs one.
//
// The result of every picture depends only on its bytes and its pixel allowance, both fixed
// before any thread starts: the same pictures, errors and budget decisions come out however
// the threads are timed and however many there are.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/image/decode.h"

namespace gw::store {

// Threads one pool may use: the machine's cores, between 1 and this.
inline constexpr unsigned kMaxPictureDecodeThreads = 8;
// Decoded pixels waiting for the device thread, in bytes: the workers wait rather than run
// further ahead (one picture larger than this still goes through alone).
inline constexpr uint64_t kMaxWaitingDecodedBytes = uint64_t{256} << 20;

// The threads a pool gets for `requested` (0: the process's choice, see below), between 1
// and kMaxPictureDecodeThreads.
unsigned PictureDecodeThreads(unsigned requested);
// The process's choice for pools asked for 0 threads: 0 (the default) is one a core
// (std::thread::hardware_concurrency); benchmarks set 1 to compare.
void SetDefaultPictureDecodeThreads(unsigned threads);

struct PictureJob {
  std::span<const uint8_t> bytes;  // must outlive the pool
  uint64_t maxPixels = 0;          // the allowance the picture was given (its own size)
  uint64_t expectedBytes = 0;      // decoded size known from its header
};

class PictureDecodePool {
 public:
  // Starts `threads` (see PictureDecodeThreads) decoding `jobs` in order.
  PictureDecodePool(std::vector<PictureJob> jobs, unsigned threads);
  // Stops the decodes under way (at their next row) and waits for the threads.
  ~PictureDecodePool();
  PictureDecodePool(const PictureDecodePool&) = delete;
  PictureDecodePool& operator=(const PictureDecodePool&) = delete;

  size_t size() const { return slots_.size(); }
  // Whether job `i` is decoded and waiting to be taken.
  bool Ready(size_t i);
  // The decoded job `i`, handed over once (a second call gets an empty failed result). A job
  // no thread has started yet is decoded here, at once; one under way is waited for.
  image::DecodeResult Take(size_t i);
  // Asks every decode to stop: the unstarted jobs then fail with "decoding was stopped".
  void Stop();
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

 private:
  enum class State : uint8_t { kQueued, kRunning, kDone, kTaken };
  struct Slot {
    PictureJob job;
    State state = State::kQueued;
    image::DecodeResult result;
  };

  void Work();
  image::DecodeResult Decode(const PictureJob& job) const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t cursor_ = 0;            // no job before this one is queued
  uint64_t waitingBytes_ = 0;    // decoded, not yet taken
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace gw::store
