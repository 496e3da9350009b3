// Reads a sound object (DS_MP3_Constructor or DS_WAV_Constructor) from arbitrary bytes
// through the object registry, creates two run-time objects and plays them for a few frames
// on the fake mixer, with the slide switching them off and on; a WAV object can name the
// store's one WAV ("bell.wav", 1). Every failure must be the media error; what was read
// writes back to bytes that read and write again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../description_round_trip.h"
#include "base/error.h"
#include "base/random.h"
#include "classes/register_all_classes.h"
#include "doc/resource_buffer.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "platform/audio/fake_mixer.h"
#include "sound/current_sound_output.h"
#include "objects/ds_abobj.h"
#include "sound/ds_sound_ctrl.h"

namespace {

// A tenth of a second of 8 kHz mono 8-bit WAV.
std::vector<uint8_t> BellWav() {
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                            1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a',
                            0x20, 0x03, 0, 0};
  for (int i = 0; i < 800; ++i) w.push_back(static_cast<uint8_t>(128 + (i % 16) * 4));
  const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return w;
}

DS_DocResManager& Store() {
  static DS_DocResManager* store = [] {
    auto* s = new DS_DocResManager();
    gw::StreamWriter w;
    w.WriteUInt32(1);
    w.WriteString(u"bell.wav");
    w.WriteInt64(1);
    w.WriteUInt32(1);
    w.WriteResourceLink({0, u"", BellWav(), u"bell.wav"});
    for (int section = 0; section < 3; ++section) w.WriteUInt32(0);
    ResourceBuffer buffer(w.Bytes().data(), w.Bytes().size());
    gw::StreamReaderArchive ar(buffer);
    s->Load(ar, 3);
    return s;
  }();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gw::RegisterAllClasses();
  SetCurrentResourceStore(&Store());
  gw::audio::FakeSoundOutput output;
  output.Open();
  gw::sound::SetCurrentSoundOutput(&output);
  {
    std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
    if (description != nullptr && dynamic_cast<DS_Sound_Ctrl*>(description.get()) != nullptr) {
      gw::srand(static_cast<uint32_t>(size));
      std::shared_ptr<DS_ABObj> objects[] = {description->CreateRuntimeObject(), description->CreateRuntimeObject()};
      for (auto& o : objects) o->Restart();
      for (int frame = 1; frame <= 40; ++frame) {
        for (auto& o : objects) {
          if (frame % 13 == 0) o->SetVisible(frame % 26 != 0);
          o->UpdateFrame(frame * 0.1f);
          if (o->GetKind() != DS_ABObj::kKindSound) std::abort();
        }
      }
      const std::vector<uint8_t> once = gw::fuzz::WriteDescription(*description);
      std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(once.data(), once.size());
      if (again == nullptr || gw::fuzz::WriteDescription(*again) != once) std::abort();
    }
  }
  gw::sound::SetCurrentSoundOutput(nullptr);
  SetCurrentResourceStore(nullptr);
  return 0;
}
