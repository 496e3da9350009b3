#pragma once
// A link to a picture or an image sequence. Its undo control remembers the keys the link
// held before (for the editing tools); for playback it is a plain file link.
#include <vector>

#include "doc/store/ds_file_link3.h"
#include "params/media_control.h"

class DS_ImageFileLink : public DS_FileLink3 {
 public:
  // Records each key the link held before a change, newest last, at most kLimit.
  class UndoImage final : public MediaControl {
   public:
    static constexpr size_t kLimit = 20;
    explicit UndoImage(DS_ImageFileLink* link) : link_(link), cached_(link->Key()) {}
    void OnParamGone() override { link_ = nullptr; }
    void OnChange(MediaControl* source) override;
    // Puts the link back to the key it held before the last change; false when there is none.
    bool Undo();
    const std::vector<ResourceKey>& History() const { return history_; }
    // The link's key was stored silently: mirror it without recording a step.
    void Follow() {
      if (link_ != nullptr) cached_ = link_->Key();
    }

   private:
    DS_ImageFileLink* link_;
    ResourceKey cached_;
    std::vector<ResourceKey> history_;
  };

  DS_ImageFileLink() : undo_(this) { AddControl(&undo_); }
  explicit DS_ImageFileLink(ds_string name, int64_t number) : DS_FileLink3(std::move(name), number), undo_(this) {
    AddControl(&undo_);
  }
  explicit DS_ImageFileLink(ResourceKey key) : DS_FileLink3(std::move(key)), undo_(this) { AddControl(&undo_); }
  DS_ImageFileLink(const DS_ImageFileLink& other) : DS_FileLink3(other), undo_(this) { AddControl(&undo_); }
  DS_ImageFileLink& operator=(const DS_ImageFileLink& other) {
    DS_FileLink3::operator=(other);
    return *this;
  }
  ~DS_ImageFileLink() override;

  UndoImage& UndoControl() { return undo_; }

 protected:
  void OnLoaded() override { undo_.Follow(); }

 private:
  UndoImage undo_;
};
