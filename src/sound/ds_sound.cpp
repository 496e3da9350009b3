/*
 * Wraps a DS_Sound_Ctrl clone. Construction starts it, SetVisible(false) stops it and clears
 * active_, and Update forwards to UpdateSound only while active.
 */
#include "sound/ds_sound.h"

#include "sound/ds_sound_ctrl.h"

DS_Sound::DS_Sound(std::unique_ptr<DS_ABObj_Constructor> description)
    : DS_ABObj(std::move(description)), sound_(DescriptionAs<DS_Sound_Ctrl>()) {
  sound_.Start();
}

DS_Sound::~DS_Sound() = default;

void DS_Sound::Signal(int32_t code, int32_t) { sound_.Signal(code); }

void DS_Sound::SetVisible(bool on) {
  if (!on) sound_.Stop();
  active_ = on;
}

void DS_Sound::Update(float objectTime) {
  if (active_) sound_.UpdateSound(objectTime);
}
