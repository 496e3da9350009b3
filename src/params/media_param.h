#pragma once
// Base of every parameter: the list of controls to call when the value is set.
#include <cstddef>
#include <vector>

class MediaControl;

class MediaParam {
 public:
  MediaParam() = default;
  // A copy starts with an empty control list: controls observe one object, not its value.
  MediaParam(const MediaParam&) {}
  MediaParam& operator=(const MediaParam&) = delete;
  // Calls OnParamGone() on every control still registered, in list order.
  virtual ~MediaParam();

  // Appends `control`; a control added twice is called twice.
  void AddControl(MediaControl* control);
  // Removes every occurrence of `control`. Safe while a notification is running.
  void RemoveControl(MediaControl* control);
  // Calls OnChange(source) on every control in registration order, except `source`
  // itself. Controls added during the walk are called too; removed ones are skipped.
  void Notify(MediaControl* source);

  // Number of registrations (a control registered twice counts twice).
  std::size_t ControlCount() const;

 private:
  // Registrations; removed entries become nullptr while a walk is running and are
  // compacted once the outermost walk ends.
  std::vector<MediaControl*> controls_;
  int walkDepth_ = 0;
  bool hasHoles_ = false;
};
