#include "doc/store/ds_image_file_link.h"

DS_ImageFileLink::~DS_ImageFileLink() {
  // The undo control is a member and dies before the base walks its list.
  RemoveControl(&undo_);
  undo_.OnParamGone();
}

void DS_ImageFileLink::UndoImage::OnChange(MediaControl* source) {
  if (link_ == nullptr || source == this) return;
  if (link_->Key() == cached_) return;
  history_.push_back(cached_);
  if (history_.size() > kLimit) history_.erase(history_.begin());
  cached_ = link_->Key();
}

bool DS_ImageFileLink::UndoImage::Undo() {
  if (link_ == nullptr || history_.empty()) return false;
  cached_ = history_.back();
  history_.pop_back();
  link_->Set(cached_, this);
  return true;
}
