/*
 * Runs a fixed list of picture decodes on worker threads that claim queued slots in order under
 * one mutex and condition variable. The device thread polls Ready and calls Take, which hands a
 * result over once, decoding an unstarted job itself or waiting for a running one. Workers pause
 * while untaken decoded bytes would pass the budget, and Take's release wakes them.
 */
#include "doc/store/picture_decoding.h"

#include <algorithm>
#include <chrono>

#include "base/stop_request.h"

namespace gw::store {

namespace {
std::atomic<unsigned> g_defaultThreads{0};
}  // namespace

void SetDefaultPictureDecodeThreads(unsigned threads) { g_defaultThreads.store(threads); }

unsigned PictureDecodeThreads(unsigned requested) {
  if (requested == 0) requested = g_defaultThreads.load();
  // For example, with 0 requested and 0 set the core count is used: 16 cores give 8, and a count
  // of 0 gives 1.
  unsigned n = requested != 0 ? requested : std::thread::hardware_concurrency();
  return std::clamp(n, 1u, kMaxPictureDecodeThreads);
}

PictureDecodePool::PictureDecodePool(std::vector<PictureJob> jobs, unsigned threads) {
  slots_.resize(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) slots_[i].job = jobs[i];
  // An empty job list starts no threads.
  const unsigned n = std::min<size_t>(PictureDecodeThreads(threads), jobs.size());
  threads_.reserve(n);
  for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
}

PictureDecodePool::~PictureDecodePool() {
  Stop();
  for (std::thread& t : threads_) t.join();
}

void PictureDecodePool::Stop() {
  {
    // Set under the mutex so that a worker between checking stop_ and waiting cannot miss the
    // notify.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  changed_.notify_all();
}

image::DecodeResult PictureDecodePool::Decode(const PictureJob& job) const {
  image::DecodeOptions options;
  options.maxPixels = job.maxPixels;
  options.cancel = &stop_;
  return image::DecodePicture(job.bytes, options);
}

void PictureDecodePool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (cursor_ < slots_.size() && slots_[cursor_].state != State::kQueued) ++cursor_;
    // Jobs Take already claimed are skipped; with none left, or stop set, the worker ends.
    if (stop_.load() || cursor_ >= slots_.size()) return;
    Slot& slot = slots_[cursor_];
    // Ahead of the device thread by too much: wait until it takes some (or asks for this one).
    if (waitingBytes_ > 0 && waitingBytes_ + slot.job.expectedBytes > kMaxWaitingDecodedBytes) {
      changed_.wait(lock);
      continue;
    }
    slot.state = State::kRunning;
    const PictureJob job = slot.job;
    lock.unlock();
    image::DecodeResult result = Decode(job);
    lock.lock();
    slot.result = std::move(result);
    slot.state = State::kDone;
    // Only successful results count against the budget, matching the release in Take.
    if (slot.result.ok) waitingBytes_ += slot.job.expectedBytes;
    changed_.notify_all();
  }
}

bool PictureDecodePool::Ready(size_t i) {
  std::lock_guard<std::mutex> lock(mutex_);
  return i < slots_.size() && slots_[i].state == State::kDone;
}

image::DecodeResult PictureDecodePool::Take(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  image::DecodeResult taken;
  if (i >= slots_.size() || slots_[i].state == State::kTaken) {
    taken.error = {kE_MediaNotFound, "picture already taken"};
    return taken;
  }
  Slot& slot = slots_[i];
  if (slot.state == State::kQueued) {
    // Wanted now: decoded on this thread rather than waiting for its turn.
    slot.state = State::kTaken;
    const PictureJob job = slot.job;
    lock.unlock();
    return Decode(job);
  }
  // Waiting keeps the saver answering: a stop request gives up every decode, this one too.
  while (slot.state != State::kDone) {
    changed_.wait_for(lock, std::chrono::milliseconds(20));
    if (slot.state == State::kDone) break;
    lock.unlock();
    if (CheckStop()) Stop();
    lock.lock();
  }
  taken = std::move(slot.result);
  slot.result = {};
  slot.state = State::kTaken;
  // The min keeps the count from wrapping below zero.
  if (taken.ok) waitingBytes_ -= std::min(waitingBytes_, slot.job.expectedBytes);
  lock.unlock();
  changed_.notify_all();
  return taken;
}

}  // namespace gw::store
