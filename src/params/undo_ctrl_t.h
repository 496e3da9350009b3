#pragma once
// The undo control embedded in every MediaParamT<T>. During playback it only mirrors the
// parameter's value (OnChange); editing tools use Checkpoint, Undo and Redo.
//
// History, newest first, at most kHistoryLimit entries:
//   [0] newest ... [n-1] oldest, cursor in 0 ... n (n = "at the end", nothing to undo)
#include <cstddef>
#include <utility>
#include <vector>

#include "params/undo_ctrl.h"

template <class T>
class MediaParamT;

template <class T>
class UndoCtrlT : public UndoCtrl {
 public:
  static constexpr std::size_t kHistoryLimit = 20;

  explicit UndoCtrlT(MediaParamT<T>* param) : param_(param), cached_() {}

  void OnParamGone() override { param_ = nullptr; }
  void OnChange(MediaControl* /*source*/) override {
    if (param_ != nullptr) cached_ = param_->Value();
  }

  // Steps back to the entry under the cursor; nothing to undo leaves everything as is.
  virtual void Undo() {
    if (history_.empty() || cursor_ >= history_.size()) return;
    std::swap(cached_, history_[cursor_]);
    ++cursor_;
    Apply();
  }
  // Steps forward again after an Undo.
  virtual void Redo() {
    if (history_.empty() || cursor_ == 0) return;
    --cursor_;
    std::swap(cached_, history_[cursor_]);
    Apply();
  }
  // Records the current value; entries undone since the last checkpoint are dropped.
  virtual void Checkpoint() {
    if (!history_.empty()) history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    history_.insert(history_.begin(), cached_);
    if (history_.size() > kHistoryLimit) history_.pop_back();
    cursor_ = 0;
  }

  const T& Cached() const { return cached_; }
  std::size_t HistorySize() const { return history_.size(); }

 private:
  // Writes the cached value back; the parameter's other controls hear of it, this one not.
  void Apply() {
    if (param_ != nullptr) param_->Set(cached_, this);
  }

  MediaParamT<T>* param_;
  T cached_;
  std::vector<T> history_;
  std::size_t cursor_ = 0;
};
