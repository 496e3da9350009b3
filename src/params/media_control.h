#pragma once
// An observer of one or more parameters. A control never owns the parameter it watches;
// whichever of the two dies first tells the other (RemoveControl / OnParamGone), so neither
// keeps a dangling reference.

class MediaControl {
 public:
  MediaControl() = default;
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;
  virtual ~MediaControl() = default;

  // The observed parameter is being destroyed: forget any reference to it.
  virtual void OnParamGone() {}
  // The observed parameter's value was set. `source` is the control that caused the
  // change, or nullptr.
  virtual void OnChange(MediaControl* source) = 0;
};
