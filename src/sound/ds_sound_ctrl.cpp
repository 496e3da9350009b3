#include "sound/ds_sound_ctrl.h"

#include <algorithm>
#include <limits>

#include "doc/archive.h"
#include "doc/store/ds_image_file_link.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "sound/ds_sound.h"

namespace {

// Older blocks kept the hidden time in whole seconds; a value too large for hundredths
// keeps the largest one.
unsigned SecondsToHundredths(uint32_t seconds) {
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  return seconds > kMax / 100 ? kMax : seconds * 100;
}

}  // namespace

DS_Sound_Ctrl::DS_Sound_Ctrl() = default;

DS_Sound_Ctrl::DS_Sound_Ctrl(const DS_Sound_Ctrl& other)
    : DS_ABObj_Constructor(other), volume(other.volume), balance(other.balance) {}

DS_Sound_Ctrl::~DS_Sound_Ctrl() = default;

gw::ObjectTextureInfo DS_Sound_Ctrl::GetTextureInfo() const {
  // One link for the process, made on first use.
  static const DS_ImageFileLink icon(u"common_res.dll", kIconResource);
  gw::ObjectTextureInfo info;
  info.image = &icon;
  return info;
}

std::shared_ptr<DS_ABObj> DS_Sound_Ctrl::CreateRuntimeObject() const { return DS_ABObj::Create<DS_Sound>(*this); }

void DS_Sound_Ctrl::SerializeSoundBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "sound", u"DS_Sound_Ctrl", kSoundBlockVersion, [this, &ar](uint32_t version) {
    gw::ArchiveLoad(ar, "volume", volume);
    gw::ArchiveLoad(ar, "balance", balance);
    if (version < 3) {
      // The timeline's mode and hidden time lived here before the common block held the
      // timeline (a timeline in that block replaces them).
      DS_TimeLineControl& timeline = Timeline();
      gw::ArchiveLoad(ar, "mode", timeline.mode);
      uint32_t hiddenMin = timeline.hiddenDuration.minimum.Value() / 100;
      uint32_t hiddenMax = timeline.hiddenDuration.maximum.Value() / 100;
      ar.UInt32("hiddenMinSeconds", hiddenMin);
      ar.UInt32("hiddenMaxSeconds", hiddenMax);
      if (ar.IsReading()) {
        timeline.hiddenDuration.minimum.Load(SecondsToHundredths(hiddenMin));
        timeline.hiddenDuration.maximum.Load(SecondsToHundredths(hiddenMax));
      }
    }
    SerializeObjectBlock(ar);
  });
}

void DS_Sound_Ctrl::SetPlayingLength(int hundredths) {
  const auto length = static_cast<unsigned>(std::max(hundredths, 0));
  DS_TimeLineControl& timeline = Timeline();
  timeline.visibleDuration.maximum.Set(length, nullptr);
  timeline.visibleDuration.minimum.Set(length, nullptr);
  timeline.fadeOut.Set(0, nullptr);
  timeline.fadeIn.Set(0, nullptr);
}
