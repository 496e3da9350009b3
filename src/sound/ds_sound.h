#pragma once
// The run-time sound object. It draws nothing; it plays its description clone's sound while
// it is active. The slide switches it with SetVisible (on at each start of the slide, off
// when the slide is left), which for a sound is the activation switch: switching it off
// stops the sound. Creating it starts the clone (prepares the sound, sets its levels).
#include <cstdint>
#include <memory>

#include "objects/ds_abobj.h"

class DS_Sound_Ctrl;

class DS_Sound final : public DS_ABObj {
 public:
  // `description` is a DS_Sound_Ctrl clone, owned from here on.
  explicit DS_Sound(std::unique_ptr<DS_ABObj_Constructor> description);
  ~DS_Sound() override;

  void Render(DS_ABRender&) override {}
  void Signal(int32_t code, int32_t) override;
  void FitToPicture() override {}
  // Off stops the sound; on lets the next Update play it again as the timeline says.
  void SetVisible(bool on) override;
  int32_t GetKind() const override { return kKindSound; }
  // While active: the description's UpdateSound.
  void Update(float objectTime) override;

  bool active() const { return active_; }
  DS_Sound_Ctrl& Sound() const { return sound_; }

 private:
  DS_Sound_Ctrl& sound_;  // the clone this object owns, as its own type
  bool active_ = true;
};
