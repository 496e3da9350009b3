// The sound objects a slide carries: their stream blocks in every version, JSON, the run-time
// object's switch, and how WAV and MP3 sounds follow their timeline on the fake mixer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "classes/register_all_classes.h"
#include "doc/resource_buffer.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/ds_image_file_link.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "platform/audio/fake_mixer.h"
#include "platform/audio/test_wavs.h"
#include "platform/audio/volume.h"
#include "sound/current_sound_output.h"
#include "sound/ds_mp3_constructor.h"
#include "sound/ds_sound.h"
#include "sound/ds_wav_constructor.h"
#include "support/stream_bytes.h"

namespace {

using gw::audio::FakeSoundChannel;
using Bytes = std::vector<uint8_t>;

// Timeline states as CurrentState() reports them; the tests step frames until the timeline reaches
// steady (0) or invisible (1).
constexpr int kSteady = 0;
constexpr int kInvisible = 1;

// Hand-written stream bytes with the timeline block.
class Stream : public gw::test::StreamBytesOf<Stream> {
 public:
  // A timeline: mode, fade style, hidden and visible ranges, fades, no envelopes.
  Stream& Timeline(int32_t mode, uint32_t hidden, uint32_t visible, uint32_t fade) {
    // Each range is written twice, as minimum then maximum, after the block version 1, the mode
    // and a fade style of 0; the last 0 is the envelope count. For example, Timeline(2, 40, 100,
    // 50) writes hidden 40/40, visible 100/100 and fades 50/50.
    return Str(u"DS_TimeLineControl").U32(1).I32(mode).I32(0).U32(hidden).U32(hidden).U32(visible).U32(visible)
        .U32(fade).U32(fade).U32(0);
  }
};

// When `left` is given, it receives how many bytes the reader did not consume, so a test can check
// that the object's blocks end exactly where it expects.
std::unique_ptr<DS_ABObj_Constructor> Read(const Bytes& bytes, size_t* left = nullptr) {
  return gw::test::ReadDescription(bytes, left);
}
// Serializes the item with its class tag in front, so the result can be compared byte for byte
// with a hand-built Stream.
Bytes Write(DS_IOF_Item& item) { return gw::test::WriteTagged(item); }

// Two seconds at 44.1 kHz, 16-bit stereo: 352,800 data bytes.
Bytes TwoSecondWav() {
  // 44,100 frames × 2 channels × 2 bytes give 176,400 bytes a second, so these bytes last two
  // seconds, which later tests see as a length of 200 hundredths.
  return gw::audio::testing::SimpleWav({.channels = 2, .rate = 44100, .bits = 16}, Bytes(352800));
}

class SoundObjects : public testing::Test {
 protected:
  // Classes are registered so that reading by tag can create them, and the opened fake output is
  // made current so that runtime objects created in a test get their channels from it.
  void SetUp() override {
    gw::RegisterAllClasses();
    output.Open();
    gw::sound::SetCurrentSoundOutput(&output);
  }
  // The output and the store are fixture members destroyed after each test, so both current
  // pointers are cleared to keep a later test from reaching them.
  void TearDown() override {
    gw::sound::SetCurrentSoundOutput(nullptr);
    SetCurrentResourceStore(nullptr);
  }

  // A store holding `wav` under the file key ("C:\\sounds\\bell.wav", 7), made current.
  void StoreWav(Bytes wav) {
    // This builds in memory the stream that store.Load reads at version 3: one entry with the path
    // and the number 7, one resource link carrying the WAV bytes, and then three sections written
    // as empty counts.
    gw::StreamWriter w;
    w.WriteUInt32(1);
    w.WriteString(u"C:\\sounds\\bell.wav");
    w.WriteInt64(7);
    w.WriteUInt32(1);
    w.WriteResourceLink({0, u"", std::move(wav), u"C:\\sounds\\bell.wav"});
    for (int section = 0; section < 3; ++section) w.WriteUInt32(0);
    ResourceBuffer buffer(w.Bytes().data(), w.Bytes().size());
    gw::StreamReaderArchive ar(buffer);
    store.Load(ar, 3);
    // Made current, so a WAV description linked to the same key finds its bytes when it creates a
    // runtime object.
    SetCurrentResourceStore(&store);
  }
  // The key must match StoreWav's path and 7 exactly. A different path misses the store, as the
  // silent variant with other.wav shows.
  static void LinkBell(DS_WAV_Constructor& wav) { wav.link.Load({u"C:\\sounds\\bell.wav", 7}); }

  // This assumes every channel of the fake output is a FakeSoundChannel. It yields null when the
  // sound got no channel.
  static FakeSoundChannel* Channel(const std::shared_ptr<gw::audio::SoundChannel>& c) {
    return static_cast<FakeSoundChannel*>(c.get());
  }

  gw::audio::FakeSoundOutput output;
  DS_DocResManager store;
};

// Each block version is read behind both a WAV head and an MP3 head. The derived class's block
// comes first and its base blocks follow, so the case bytes are appended after the head.
TEST_F(SoundObjects, EverySoundBlockVersionReadsWithItsConversions) {
  struct Case {
    const char* what;
    Bytes block;  // from the sound block's tag on
    int mode;
    unsigned hiddenMin, hiddenMax;
    unsigned depth;
  };
  // The expected values trace the conversions. In v1, 3 and 7 seconds become 300 and 700
  // hundredths. 0xFFFFFFFF stays 0xFFFFFFFF instead of wrapping when multiplied by 100. A timeline
  // in the common block overrides both the mode and the hidden time. The depth is 100 unless a
  // version 3 common block carries it (150).
  const std::vector<Case> cases = {
      // Version 1 and 2 carry the mode and the hidden time in whole seconds; a common block
      // without a timeline keeps them.
      {"v1", Stream().Str(u"DS_Sound_Ctrl").U32(1).U32(80).U32(20).I32(1).U32(3).U32(7)
                 .Str(u"DS_ABObj_Constructor").U32(1).Str(u"Bell").Get(), 1, 300, 700, 100},
      {"v2 huge", Stream().Str(u"DS_Sound_Ctrl").U32(2).U32(80).U32(20).I32(1).U32(0xFFFFFFFF).U32(5)
                      .Str(u"DS_ABObj_Constructor").U32(1).Str(u"Bell").Get(), 1, 0xFFFFFFFF, 500, 100},
      // ... and a timeline in the common block replaces them.
      {"v2 + timeline", Stream().Str(u"DS_Sound_Ctrl").U32(2).U32(80).U32(20).I32(1).U32(3).U32(7)
                            .Str(u"DS_ABObj_Constructor").U32(2).Str(u"Bell").Timeline(2, 40, 100, 50).Get(),
       2, 40, 40, 100},
      {"v3", Stream().Str(u"DS_Sound_Ctrl").U32(3).U32(80).U32(20)
                 .Str(u"DS_ABObj_Constructor").U32(3).Str(u"Bell").U32(150).Timeline(1, 250, 100, 50).Get(),
       1, 250, 250, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool mp3 : {false, true}) {
      Stream head;
      if (mp3) {
        // The MP3 head carries its name and its bytes inline; the WAV head below carries only a
        // path and a 64-bit number, which together form its resource key.
        head.Str(u"DS_MP3_Constructor").U32(1).Blob(u"C:\\music\\song.mp3", {1, 2, 3});
      } else {
        head.Str(u"DS_WAV_Constructor").U32(1).Str(u"C:\\sounds\\bell.wav").I64(1234);
      }
      Bytes bytes = head.Get();
      bytes.insert(bytes.end(), c.block.begin(), c.block.end());
      // With left == 1 the reader consumed exactly the object's blocks and stopped before this
      // byte.
      bytes.push_back(0xAB);  // what follows the object stays unread
      size_t left = 0;
      auto object = Read(bytes, &left);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(left, 1u);
      // A reference dynamic_cast throws std::bad_cast if the object read is not a sound, which
      // fails the test.
      auto& sound = dynamic_cast<DS_Sound_Ctrl&>(*object);
      EXPECT_EQ(sound.volume.Value(), 80u);
      EXPECT_EQ(sound.balance.Value(), 20u);
      EXPECT_EQ(sound.name, u"Bell");
      EXPECT_EQ(sound.depth.Value(), c.depth);
      EXPECT_EQ(sound.Timeline().mode.Value(), c.mode);
      EXPECT_EQ(sound.Timeline().hiddenDuration.minimum.Value(), c.hiddenMin);
      EXPECT_EQ(sound.Timeline().hiddenDuration.maximum.Value(), c.hiddenMax);
      if (mp3) {
        auto& m = dynamic_cast<DS_MP3_Constructor&>(sound);
        EXPECT_EQ(m.source.name, u"C:\\music\\song.mp3");
        EXPECT_EQ(m.source.bytes, (Bytes{1, 2, 3}));
      } else {
        auto& w = dynamic_cast<DS_WAV_Constructor&>(sound);
        EXPECT_EQ(w.link.Key(), (ResourceKey{u"C:\\sounds\\bell.wav", 1234}));
      }
    }
  }
}

TEST_F(SoundObjects, WriteProducesTheNewestLayoutAndJsonKeepsEveryField) {
  DS_WAV_Constructor wav;
  wav.link.Load({u"common_res.dll", 31});
  wav.volume.Set(70);
  wav.balance.Set(10);
  wav.name = u"Bell";
  // The newest layout: the sound block (version 3) holds only volume and balance, and the common
  // block (version 3) holds the name, a depth of 100 and a default timeline of mode 0, hidden 100,
  // visible 100 and fades 50.
  const Bytes expected = Stream().Str(u"DS_WAV_Constructor").U32(1).Str(u"common_res.dll").I64(31)
                             .Str(u"DS_Sound_Ctrl").U32(3).U32(70).U32(10)
                             .Str(u"DS_ABObj_Constructor").U32(3).Str(u"Bell").U32(100)
                             .Timeline(0, 100, 100, 50).Get();
  EXPECT_EQ(Write(wav), expected);

  // An old block is written back as the newest; the mode it carried moved into the timeline.
  const Bytes old = Stream().Str(u"DS_MP3_Constructor").U32(1).Blob(u"song.mp3", {9, 8})
                        .Str(u"DS_Sound_Ctrl").U32(1).U32(100).U32(50).I32(1).U32(2).U32(2)
                        .Str(u"DS_ABObj_Constructor").U32(1).Str(u"").Get();
  auto mp3 = Read(old);
  ASSERT_NE(mp3, nullptr);
  const Bytes rewritten = Write(*mp3);
  // Only the old mode (1) and hidden time (2 seconds, which becomes 200/200) move into the
  // timeline. The visible range, the fades and the depth take the same defaults as a new object.
  EXPECT_EQ(rewritten, Stream().Str(u"DS_MP3_Constructor").U32(1).Blob(u"song.mp3", {9, 8})
                           .Str(u"DS_Sound_Ctrl").U32(3).U32(100).U32(50)
                           .Str(u"DS_ABObj_Constructor").U32(3).Str(u"").U32(100)
                           .Str(u"DS_TimeLineControl").U32(1).I32(1).I32(0).U32(200).U32(200)
                           .U32(100).U32(100).U32(50).U32(50).U32(0).Get());

  // The freshly built WAV and the MP3 read from old bytes both go through JSON and back. Comparing
  // their stream bytes checks every field that reaches the stream.
  for (DS_IOF_Item* item : {static_cast<DS_IOF_Item*>(&wav), static_cast<DS_IOF_Item*>(mp3.get())}) {
    gw::JsonWriterArchive out;
    gw::WriteObject(out, nullptr, item);
    gw::JsonReaderArchive in(out.Text());
    std::unique_ptr<DS_ABObj_Constructor> back(gw::ReadObject(in));
    ASSERT_NE(back, nullptr) << out.Text();
    EXPECT_EQ(Write(*back), Write(*item)) << out.Text();
  }
}

TEST_F(SoundObjects, AShortStreamIsTheMediaError) {
  const Bytes full = Stream().Str(u"DS_WAV_Constructor").U32(1).Str(u"a.wav").I64(1)
                         .Str(u"DS_Sound_Ctrl").U32(3).U32(100).U32(50)
                         .Str(u"DS_ABObj_Constructor").U32(3).Str(u"").U32(100).Timeline(0, 1, 1, 1).Get();
  // One byte short and two cuts further in. Every prefix ends before the object is complete and
  // must throw, not yield an object.
  for (size_t cut : {full.size() - 1, size_t{40}, size_t{60}}) {
    // The cast to long gives the iterator offset a signed type.
    const Bytes bytes(full.begin(), full.begin() + static_cast<long>(cut));
    EXPECT_THROW(Read(bytes), gw::HResultException) << cut;
  }
}

TEST_F(SoundObjects, DescriptionsAnswerTheSoundIconAndRunTimeObjectsKindOne) {
  DS_WAV_Constructor wav;
  const gw::ObjectTextureInfo info = wav.GetTextureInfo();
  ASSERT_NE(info.image, nullptr);
  EXPECT_EQ(info.image->Key(), (ResourceKey{u"common_res.dll", 2016}));
  EXPECT_EQ(info.mode, 0);
  EXPECT_EQ(info.factor, 1.0f);
  // The two kinds are compared by pointer, so both must return the same link object, not merely
  // equal keys.
  EXPECT_EQ(DS_MP3_Constructor().GetTextureInfo().image, info.image);  // one link for the process
  EXPECT_EQ(wav.GetKind(), 3);
  auto object = wav.CreateRuntimeObject();
  ASSERT_NE(dynamic_cast<DS_Sound*>(object.get()), nullptr);
  EXPECT_EQ(object->GetKind(), 1);
  // A sound draws nothing, so its runtime object asks the scene for no texture.
  EXPECT_FALSE(object->NeedsSceneTexture());
}

TEST_F(SoundObjects, AWavSoundGetsItsLengthLevelsAndTheMasterLevel) {
  StoreWav(TwoSecondWav());
  // Only the endpoints are checked. Volume 100 gives level 0 and volume 0 gives -5000. Balance 50
  // centres the pan at 0, while 0 and 100 give -5000 and 5000.
  struct Case {
    unsigned volume, balance;
    int level, pan;
  } cases[] = {{100, 50, 0, 0}, {100, 0, 0, -5000}, {0, 100, -5000, 5000}};
  for (const Case& c : cases) {
    DS_WAV_Constructor wav;
    LinkBell(wav);
    wav.volume.Set(c.volume);
    wav.balance.Set(c.balance);
    auto object = std::static_pointer_cast<DS_Sound>(wav.CreateRuntimeObject());
    // Sound() is the runtime object's own copy of the description. The checks on `wav` below show
    // the original is left unchanged.
    auto& clone = static_cast<DS_WAV_Constructor&>(object->Sound());
    FakeSoundChannel* ch = Channel(clone.Playback().channel());
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->level, c.level);
    EXPECT_EQ(ch->pan, c.pan);
    // The clone's timeline shows the sound for its length, with instant fades; the
    // description it came from is untouched.
    EXPECT_EQ(clone.Timeline().visibleDuration.minimum.Value(), 200u);
    EXPECT_EQ(clone.Timeline().visibleDuration.maximum.Value(), 200u);
    EXPECT_EQ(clone.Timeline().fadeIn.Scaled(), 0.0f);
    EXPECT_EQ(clone.Timeline().fadeOut.Scaled(), 0.0f);
    // The original keeps the default visible time of 100, because only the clone took the sound's
    // length.
    EXPECT_EQ(wav.Timeline().visibleDuration.minimum.Value(), 100u);
    EXPECT_FALSE(ch->IsPlaying());  // created, not yet played
    // The channel hears the master level, mute included.
    output.SetMasterLevel(gw::audio::MasterLevel(100, true));
    EXPECT_EQ(ch->MasterLevel(), gw::audio::kSilence);
    // Reset to unmuted 0 so the next case starts from a plain master level.
    output.SetMasterLevel(0);
  }
}

TEST_F(SoundObjects, AWavSoundFollowsItsTimelineAndTheSlidesSwitch) {
  StoreWav(TwoSecondWav());
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    DS_WAV_Constructor wav;
    LinkBell(wav);
    // Mode 0 is the looping case; mode 1 plays once each time the timeline becomes steady.
    wav.Timeline().mode.Set(mode);
    auto object = std::static_pointer_cast<DS_Sound>(wav.CreateRuntimeObject());
    FakeSoundChannel* ch = Channel(static_cast<DS_WAV_Constructor&>(object->Sound()).Playback().channel());
    ASSERT_NE(ch, nullptr);
    const DS_TimeLineControl& timeline = object->Timeline();
    // Restart starts the timeline over; the frames that follow begin counting from the first
    // UpdateFrame time.
    object->Restart();

    // Mode 0 is always steady: the sound loops. Mode 1 enters its fade-in first (instant,
    // since the sound made the fades 0) and plays once when steady.
    float t = 0.01f;
    object->UpdateFrame(t);
    while (timeline.CurrentState() != kSteady && t < 1.0f) object->UpdateFrame(t += 0.01f);
    ASSERT_EQ(timeline.CurrentState(), kSteady);
    EXPECT_TRUE(ch->IsPlaying());
    EXPECT_EQ(ch->IsLooping(), mode == 0);
    object->UpdateFrame(t += 0.01f);
    // A channel that is still playing is left alone, so one more steady frame does not count a
    // second play.
    EXPECT_EQ(ch->plays, 1) << "a playing sound is not restarted";

    // The slide is left: the sound stops and is not played while switched off.
    object->SetVisible(false);
    EXPECT_FALSE(object->active());
    EXPECT_FALSE(ch->IsPlaying());
    object->UpdateFrame(t += 0.01f);
    EXPECT_FALSE(ch->IsPlaying());
    object->SetVisible(true);
    // Once switched back on, the next steady frame starts it again, which makes two plays.
    object->UpdateFrame(t += 0.01f);
    EXPECT_TRUE(ch->IsPlaying());
    EXPECT_EQ(ch->plays, 2);

    if (mode == 1) {
      // Past the two steady seconds the timeline turns invisible; a single play is left to
      // run out, and is not started again while hidden.
      while (timeline.CurrentState() != kInvisible && t < 10.0f) object->UpdateFrame(t += 0.05f);
      ASSERT_EQ(timeline.CurrentState(), kInvisible);
      // Finish stands in for the single play running out on its own; the hidden timeline must not
      // start it again.
      ch->Finish();
      object->UpdateFrame(t += 0.01f);
      EXPECT_FALSE(ch->IsPlaying());
    } else {
      // A looping sound would never run out by itself, so switching the object off is what stops
      // it.
      object->SetVisible(false);
      EXPECT_FALSE(ch->IsPlaying());
    }
  }
}

TEST_F(SoundObjects, AMissingOrBrokenWavOrNoOutputStaysSilent) {
  // No store, a key the store lacks, bytes that are no WAV: silent, timeline as read.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 1) StoreWav(TwoSecondWav());
    if (variant == 2) StoreWav({'R', 'I', 'F', 'F', 0, 0, 0, 0});
    DS_WAV_Constructor wav;
    wav.link.Load({variant == 1 ? u"C:\\sounds\\other.wav" : u"C:\\sounds\\bell.wav", 7});
    auto object = std::static_pointer_cast<DS_Sound>(wav.CreateRuntimeObject());
    const auto& clone = static_cast<DS_WAV_Constructor&>(object->Sound());
    EXPECT_FALSE(clone.Playback().loaded());
    // With no sound to measure, the clone keeps the default visible time of 100.
    EXPECT_EQ(clone.Timeline().visibleDuration.minimum.Value(), 100u);
    // Frames and switching off must run without a channel.
    for (float t = 0.1f; t < 1.0f; t += 0.1f) object->UpdateFrame(t);
    object->SetVisible(false);
    // The icon does not depend on the sound, so even a broken WAV still has one.
    EXPECT_NE(clone.GetTextureInfo().image, nullptr);
  }

  // Without a sound device the sound is silent, but its length still sets the timeline.
  StoreWav(TwoSecondWav());
  // An output whose device is unavailable, even after Open, behaves like having no output at all.
  gw::audio::FakeSoundOutput closed;
  closed.deviceAvailable = false;
  closed.Open();
  for (gw::audio::SoundOutput* none : {static_cast<gw::audio::SoundOutput*>(&closed),
                                       static_cast<gw::audio::SoundOutput*>(nullptr)}) {
    gw::sound::SetCurrentSoundOutput(none);
    DS_WAV_Constructor wav;
    LinkBell(wav);
    auto object = std::static_pointer_cast<DS_Sound>(wav.CreateRuntimeObject());
    const auto& clone = static_cast<DS_WAV_Constructor&>(object->Sound());
    EXPECT_FALSE(clone.Playback().loaded());
    // The length comes from the WAV data itself, so it is still 200 hundredths with no device.
    EXPECT_EQ(clone.Timeline().visibleDuration.minimum.Value(), 200u);
    object->UpdateFrame(0.5f);
  }
}

TEST_F(SoundObjects, TheWavPreviewPlaysOnceAndClonesShareTheChannel) {
  StoreWav(TwoSecondWav());
  DS_WAV_Constructor wav;
  LinkBell(wav);
  // Asking for the texture with `true` also starts a single preview play on the description's own
  // channel.
  EXPECT_NE(wav.GetTextureInfo(true).image, nullptr);
  FakeSoundChannel* ch = Channel(wav.Playback().channel());
  ASSERT_NE(ch, nullptr);
  EXPECT_TRUE(ch->IsPlaying());
  EXPECT_FALSE(ch->IsLooping());
  // With `false` there is no new play, so the count stays at 1.
  wav.GetTextureInfo(false);
  EXPECT_EQ(ch->plays, 1);
  auto object = std::static_pointer_cast<DS_Sound>(wav.CreateRuntimeObject());
  // A WAV clone shares the original's channel pointer instead of loading its own.
  EXPECT_EQ(static_cast<DS_WAV_Constructor&>(object->Sound()).Playback().channel().get(), ch);
}

TEST_F(SoundObjects, AnMp3SoundRestartsWhileSteadyAndStopsWhenInvisible) {
  // A decoded length of 2.61 s is cut to whole seconds, giving the 200 hundredths checked below.
  output.compressedSeconds = 2.61;
  DS_MP3_Constructor mp3;
  mp3.source = {u"C:\\music\\song.mp3", {1, 2, 3}};
  mp3.volume.Set(0);
  mp3.balance.Set(100);
  mp3.Timeline().mode.Set(1);
  auto object = std::static_pointer_cast<DS_Sound>(mp3.CreateRuntimeObject());
  const auto& clone = static_cast<DS_MP3_Constructor&>(object->Sound());
  FakeSoundChannel* ch = Channel(clone.Playback().channel());
  ASSERT_NE(ch, nullptr);
  // Only the runtime clone prepares a channel; the description stays undecoded.
  EXPECT_FALSE(mp3.Playback().prepared()) << "the description itself decodes nothing";
  // Whole seconds of the file, instant fades; prepared and left stopped.
  EXPECT_EQ(clone.Timeline().visibleDuration.minimum.Value(), 200u);
  EXPECT_EQ(clone.Timeline().visibleDuration.maximum.Value(), 200u);
  EXPECT_EQ(clone.Timeline().fadeIn.Value(), 0u);
  EXPECT_FALSE(ch->IsPlaying());

  const DS_TimeLineControl& timeline = object->Timeline();
  object->Restart();
  float t = 0.01f;
  // In mode 1 the first frame is still in the fade-in, and an MP3 plays only while steady.
  object->UpdateFrame(t);  // fading in: nothing yet
  EXPECT_FALSE(ch->IsPlaying());
  while (timeline.CurrentState() != kSteady && t < 1.0f) object->UpdateFrame(t += 0.01f);
  ASSERT_EQ(timeline.CurrentState(), kSteady);
  EXPECT_TRUE(ch->IsPlaying());
  EXPECT_FALSE(ch->IsLooping());
  // MP3 levels use their own range. Volume 0 gives -4000 here, where a WAV gives -5000, and
  // balance 100 gives a pan of 4000.
  EXPECT_EQ(ch->level, -4000);
  EXPECT_EQ(ch->pan, 4000);
  // At the end of the file while still steady: from the beginning again.
  ch->Finish();
  object->UpdateFrame(t += 0.01f);
  EXPECT_TRUE(ch->IsPlaying());
  EXPECT_EQ(ch->plays, 2);
  // The timeline turns invisible: stopped, and not started while hidden.
  while (timeline.CurrentState() != kInvisible && t < 10.0f) object->UpdateFrame(t += 0.05f);
  ASSERT_EQ(timeline.CurrentState(), kInvisible);
  // Unlike a single WAV play, the MP3 is stopped as soon as the timeline turns invisible.
  EXPECT_FALSE(ch->IsPlaying());
  object->UpdateFrame(t += 0.01f);
  EXPECT_FALSE(ch->IsPlaying());

  // A second run-time object decodes its own channel.
  auto other = std::static_pointer_cast<DS_Sound>(mp3.CreateRuntimeObject());
  EXPECT_NE(static_cast<DS_MP3_Constructor&>(other->Sound()).Playback().channel().get(), ch);
}

TEST_F(SoundObjects, AnMp3WithoutBytesOrOutputIsSilentAndKeepsItsTimeline) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool deviceAvailable;
  } cases[] = {{"no bytes, no file", {}, true}, {"no device", {1, 2, 3}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gw::audio::FakeSoundOutput out;
    out.deviceAvailable = c.deviceAvailable;
    out.Open();
    gw::sound::SetCurrentSoundOutput(&out);
    DS_MP3_Constructor mp3;
    // With no bytes, only a stored file may be read. A device path such as this one is refused, so
    // nothing is prepared.
    mp3.source = {u"/dev/zero", c.bytes};  // a device is never read
    auto object = std::static_pointer_cast<DS_Sound>(mp3.CreateRuntimeObject());
    const auto& clone = static_cast<DS_MP3_Constructor&>(object->Sound());
    EXPECT_FALSE(clone.Playback().prepared());
    // Not prepared, so the clone keeps the default timeline: visible 100 and a fade-in of 50.
    EXPECT_EQ(clone.Timeline().visibleDuration.minimum.Value(), 100u);
    EXPECT_EQ(clone.Timeline().fadeIn.Value(), 50u);
    object->UpdateFrame(0.5f);
    object->SetVisible(false);
    // No channel was ever created on the output.
    EXPECT_TRUE(out.channels.empty());
  }
}

}  // namespace
