#pragma once
// The description base of the sound objects a slide carries (MP3 and WAV). It adds the
// object's own volume and balance to the common description and creates a DS_Sound, which
// plays the sound while its slide is current and its timeline lets it.
//
// Its block, after the kind's own fields:
//
//   "DS_Sound_Ctrl", uint32 version (3), uint32 volume, uint32 balance,
//   v < 3: int32 timeline mode, uint32 hidden min, uint32 hidden max (whole seconds),
//   then the common "DS_ABObj_Constructor" block.
//
// Operations appended after the common ones: Start, Stop, UpdateSound (Clone is the base's).
#include <cstdint>
#include <memory>

#include "objects/ds_abobj_constructor.h"
#include "params/media_param_t.h"

class DS_Sound_Ctrl : public DS_ABObj_Constructor {
 public:
  static constexpr uint32_t kSoundBlockVersion = 3;
  // The editor's icon for sound objects: this resource of the common module.
  static constexpr int32_t kIconResource = 2016;

  ~DS_Sound_Ctrl() override;

  // 6: the sound icon (module "common_res.dll", resource 2016), mode 0, factor 1.
  gw::ObjectTextureInfo GetTextureInfo() const override;
  // 9: a DS_Sound owning a clone of this description; the clone is started at once.
  std::shared_ptr<DS_ABObj> CreateRuntimeObject() const override;

  // 19: prepares the sound (once) and sets it to its volume and balance.
  virtual void Start() = 0;
  // 20
  virtual void Stop() = 0;
  // 21: every frame while the object is active; `objectTime` in seconds (unused by both
  // kinds: they follow the timeline's state).
  virtual void UpdateSound(float objectTime) = 0;

  MediaParamT<unsigned> volume{100};  // 0 … 100
  MediaParamT<unsigned> balance{50};  // 0 left … 100 right

 protected:
  DS_Sound_Ctrl();
  DS_Sound_Ctrl(const DS_Sound_Ctrl& other);

  // The block above, at the end of the kind's layout. Reads versions 1 … 3 (a newer one
  // as 3); writes 3.
  void SerializeSoundBlock(gw::Archive& ar);
  // The sound's length becomes the timeline's steady time (both ends of the range, in
  // hundredths of a second), and its fades become instant.
  void SetPlayingLength(int hundredths);
};
