/*
 * Implements the WAV sound object. It stores a link into the show's resource store, followed by
 * the sound block. On the first Start it reads the WAV through the current store into a
 * WavPlayback, and the WAV's length becomes the timeline's steady time. Each frame, UpdateSound
 * passes the timeline's state to the playback, which starts or stops the channel.
 */
#include "sound/ds_wav_constructor.h"

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/audio/mixer.h"
#include "sound/current_sound_output.h"

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_WAV_Constructor)

DS_WAV_Constructor::DS_WAV_Constructor() = default;

DS_WAV_Constructor::DS_WAV_Constructor(const DS_WAV_Constructor& other)
    : DS_Sound_Ctrl(other), link(other.link), playback_(other.playback_) {}

DS_WAV_Constructor::~DS_WAV_Constructor() = default;

void DS_WAV_Constructor::Serialize(gw::Archive& ar, uint32_t) {
  // The link's key comes before the sound block, in the order the stored layout has them; swapping
  // these calls would misread every stored WAV object.
  link.Serialize(ar, "link");
  SerializeSoundBlock(ar);
}

std::unique_ptr<DS_ABObj_Constructor> DS_WAV_Constructor::Clone() const {
  return std::make_unique<DS_WAV_Constructor>(*this);
}

bool DS_WAV_Constructor::LoadWave() {
  DS_DocResManager* store = CurrentResourceStore();
  if (store == nullptr) return false;
  const DS_DocResManager::LinkRef data = store->GetLinkData(link);
  if (data == nullptr) return false;
  // The channel copies the samples; the stored bytes stay with the store.
  gw::audio::SoundOutput* output = gw::sound::CurrentSoundOutput();
  // A closed output is passed as null, so the WAV is still read and timed but no channel is made.
  if (output != nullptr && !output->IsOpen()) output = nullptr;
  const bool loaded = playback_.Load(output, data->payload);
  // This tests read() rather than the load result, so the timeline gets the WAV's length even when
  // no channel could be made.
  if (playback_.read()) SetPlayingLength(playback_.durationHundredths());
  return loaded;
}

void DS_WAV_Constructor::Start() {
  // Without a channel the WAV is read again at every Start, so a later Start can still make one
  // once an output is open.
  if (!playback_.loaded()) LoadWave();
  playback_.Start(volume.Value(), balance.Value());
}

void DS_WAV_Constructor::Stop() { playback_.Stop(); }

void DS_WAV_Constructor::UpdateSound(float) {
  // Timeline mode 0 makes the channel repeat; any other mode plays it once per steady spell.
  playback_.Update(Timeline().CurrentState(), Timeline().mode.Value() == 0);
}

gw::ObjectTextureInfo DS_WAV_Constructor::GetTextureInfo(bool preview) {
  if (preview) {
    Start();
    playback_.PlayOnce();
  }
  return GetTextureInfo();
}
