#pragma once
// A parameter with an embedded undo control, which is always its first control.
#include <string>

#include "base/ds_string.h"
#include "params/media_param_tb.h"
#include "params/param_types.h"
#include "params/undo_ctrl_t.h"
#include "platform/math/math3d.h"

template <class T>
class MediaParamT : public MediaParamTB<T> {
 public:
  MediaParamT() : undo_(this) { AttachUndo(); }
  explicit MediaParamT(const T& value) : MediaParamTB<T>(value), undo_(this) { AttachUndo(); }
  // Copies the value only: fresh undo control, no other controls.
  MediaParamT(const MediaParamT& other) : MediaParamTB<T>(other), undo_(this) { AttachUndo(); }

  ~MediaParamT() override {
    // The undo control is a member and dies before the base's destructor walks the
    // list, so it is told here; being first in the list, the order is unchanged.
    this->RemoveControl(&undo_);
    undo_.OnParamGone();
  }

  // Stores the value and lets only the undo cache follow; no other control is called.
  void Sync(const T& value) {
    this->value_ = value;
    undo_.OnChange(nullptr);
    this->OnValueStored();
  }

  UndoCtrlT<T>& UndoControl() { return undo_; }
  const UndoCtrlT<T>& UndoControl() const { return undo_; }

 private:
  void AttachUndo() {
    this->AddControl(&undo_);
    undo_.OnChange(nullptr);
  }

  UndoCtrlT<T> undo_;
};

// The instantiations the document classes use are compiled once, in the library.
extern template class MediaParamTB<int>;
extern template class MediaParamTB<unsigned>;
extern template class MediaParamTB<float>;
extern template class MediaParamTB<D3DXVECTOR3>;
extern template class MediaParamTB<ds_string>;
extern template class MediaParamTB<POINT>;
extern template class MediaParamT<int>;
extern template class MediaParamT<unsigned>;
extern template class MediaParamT<float>;
extern template class MediaParamT<D3DXVECTOR3>;
extern template class MediaParamT<ds_string>;
