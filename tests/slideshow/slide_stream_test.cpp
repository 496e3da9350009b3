// The show document in the object stream and in JSON: every slide version with its
// conversions, a small show written and loaded back, every truncation of it refused, and
// shows that cannot be played (unknown class, no background, no slides) refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backgrounds/ds_2d_light.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/read_project.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slide_test_kind.h"

namespace gw::test {
namespace {

// Writes a list holding exactly one CountingDescription that carries `value`. SlideOfVersion uses
// it for the object list (value v) and, from version 2, for the sound list (value 100 + v), so a
// read description's value tells which list it came from.
void OneDescription(Archive& ar, int32_t value) {
  uint32_t n = 1;
  ar.BeginList(nullptr, n, 8);
  CountingDescription d;
  d.value = value;
  WriteObject(ar, nullptr, &d);
  ar.EndList();
}

// A slide of layout version v, written field by field as that version stored it.
std::vector<uint8_t> SlideOfVersion(uint32_t v, uint32_t period) {
  StreamWriter w;
  StreamWriterArchive ar(w);
  ObjectHeader h;
  h.className = u"DS_SlideContainer";
  h.version = v;
  // The header carries the class name and the layout version; the fields that follow must be in
  // the order the reader expects for that version, or the read goes out of step.
  ar.BeginObject(nullptr, h);
  // From version 5 on, hold and the three times are stored as floats. Older versions store whole
  // seconds as uint32 and no hold, so reading them gives 3.0f, 4.0f and 12.0f with hold 0.
  if (v >= 5) {
    int32_t hold = 1;
    float fadeIn = 2.5f, fadeOut = 1.5f, display = 7.25f;
    ar.Int32(nullptr, hold);
    ar.Float(nullptr, fadeIn);
    ar.Float(nullptr, fadeOut);
    ar.Float(nullptr, display);
  } else {
    uint32_t fadeIn = 3, fadeOut = 4, display = 12;
    ar.UInt32(nullptr, fadeIn);
    ar.UInt32(nullptr, fadeOut);
    ar.UInt32(nullptr, display);
  }
  // The spare value and the name are stored in every version.
  int32_t spare = 9;
  ds_string name = u"Old slide";
  ar.Int32(nullptr, spare);
  ar.String(nullptr, name);
  // The loop period appears only from version 3. The cases read version 3's stored 10 as 1000 and
  // version 4's stored 1000 unchanged; versions 1 and 2 get 100000.
  if (v >= 3) ar.UInt32(nullptr, period);
  DS_2D_Light bg;
  WriteObject(ar, nullptr, &bg);
  OneDescription(ar, int32_t(v));
  // Versions before 2 have no sound list, so a version 1 slide reads with no sounds.
  if (v >= 2) OneDescription(ar, 100 + int32_t(v));
  ar.EndObject();
  return w.TakeBytes();
}

// Reads one slide through ReadSlide. When `left` is given, it receives the unread byte count, so a
// caller can check that a version's layout consumes exactly its bytes.
std::unique_ptr<DS_SlideContainer> ReadSlideBytes(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  StreamReaderArchive ar(buffer);
  std::unique_ptr<DS_SlideContainer> slide(ar.ReadSlide());
  if (left) *left = buffer.Remaining();
  return slide;
}

// Serializes an item through its own Write into the stream form, so two objects can be compared
// byte for byte.
std::vector<uint8_t> Bytes(DS_IOF_Item& item) {
  StreamWriter w;
  StreamWriterArchive ar(w);
  item.Write(ar);
  return w.TakeBytes();
}

class SlideStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  // LoadSlideShow can install a resource store as the current one; clearing it keeps one test from
  // seeing another's store.
  void TearDown() override { SetCurrentResourceStore(nullptr); }

  // Two slides with objects and a sound, and one audio file.
  static std::unique_ptr<DS_SlideShow_Light> SmallShow() {
    // Each slide gets values that differ by index, so slide B is recognizable after loading:
    // fadeIn 1.5, hold 1, period 501, object value 11. Only slide A has a sound.
    auto show = std::make_unique<DS_SlideShow_Light>();
    for (int i = 0; i < 2; ++i) {
      auto slide = std::make_shared<DS_SlideContainer>();
      slide->fadeIn.Set(0.5f + i);
      slide->displayTime.Set(4.0f);
      slide->hold.Set(i);
      slide->name.Set(u"Slide " + ds_string(1, char16_t(u'A' + i)));
      slide->objectLoopPeriod.Set(500u + i);
      slide->background = std::make_shared<DS_2D_Light>();
      auto d = std::make_unique<CountingDescription>();
      d->value = 10 + i;
      slide->objectDescriptions.push_back(std::move(d));
      if (i == 0) slide->soundDescriptions.push_back(std::make_unique<CountingDescription>());
      show->slides.push_back(slide);
    }
    auto audio = std::make_shared<DS_AudioFile>();
    audio->fileName = u"C:\\music\\song.mp3";
    audio->data.name = u"{6B29FC40-CA47-1067-B31D-00DD010662DA}";
    audio->data.bytes = {1, 2, 3, 4, 5};
    show->audioFiles.push_back(audio);
    return show;
  }
  // Written with an empty resource manager, so the project holds no pictures.
  static std::vector<uint8_t> ProjectBytes(DS_SlideShow_Light& show) {
    DS_DocResManager resources;
    return WriteProject(show, resources);
  }
  static Error Load(std::span<const uint8_t> bytes, std::unique_ptr<DS_SlideShow_Light>* show) {
    std::unique_ptr<DS_DocResManager> store;
    // A null device is passed. The expectation below requires a store to come back exactly when
    // the load succeeds.
    Error e = LoadSlideShow(bytes, nullptr, show, &store);
    EXPECT_EQ(store != nullptr, e.code == kS_OK);
    SetCurrentResourceStore(nullptr);
    return e;
  }
};

TEST_F(SlideStreamTest, EveryVersionReadsWithItsConversions) {
  struct Case {
    uint32_t version, storedPeriod;
    int hold;
    float fadeIn, fadeOut, display;
    unsigned period;  // hundredths after reading
    size_t sounds;
  };
  const Case cases[] = {
      {5, 1000, 1, 2.5f, 1.5f, 7.25f, 1000, 1},
      {4, 1000, 0, 3.0f, 4.0f, 12.0f, 1000, 1},  // whole seconds as uint32 -> float
      {3, 10, 0, 3.0f, 4.0f, 12.0f, 1000, 1},    // whole seconds of period -> ×100
      {2, 0, 0, 3.0f, 4.0f, 12.0f, 100000, 1},   // no period stored: 1000 s
      {1, 0, 0, 3.0f, 4.0f, 12.0f, 100000, 0},   // no sounds stored either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    // Seeded with a nonzero value, so the check fails if ReadSlideBytes never writes it.
    size_t left = 99;
    auto slide = ReadSlideBytes(SlideOfVersion(c.version, c.storedPeriod), &left);
    ASSERT_TRUE(slide);
    EXPECT_EQ(left, 0u) << "every byte consumed";
    EXPECT_EQ(slide->hold.Value(), c.hold);
    EXPECT_EQ(slide->fadeIn.Value(), c.fadeIn);
    EXPECT_EQ(slide->fadeOut.Value(), c.fadeOut);
    EXPECT_EQ(slide->displayTime.Value(), c.display);
    if (c.version < 5) {
      // Before version 5 the display time is converted from an integer, and the undo control's
      // cached value must match the converted value too.
      EXPECT_EQ(slide->displayTime.UndoControl().Cached(), c.display) << "the undo cache follows";
    }
    EXPECT_EQ(slide->spare.Value(), 9);
    EXPECT_EQ(slide->name.Value(), u"Old slide");
    EXPECT_EQ(slide->objectLoopPeriod.Value(), c.period);
    // The period is in hundredths of a second: 1000 gives 10 s, 100000 gives 1000 s.
    EXPECT_FLOAT_EQ(slide->LoopPeriodSeconds(), c.period / 100.0f);
    ASSERT_NE(slide->background, nullptr);
    ASSERT_EQ(slide->objectDescriptions.size(), 1u);
    EXPECT_EQ(static_cast<CountingDescription&>(*slide->objectDescriptions[0]).value, int32_t(c.version));
    EXPECT_EQ(slide->soundDescriptions.size(), c.sounds);

    // Written back as version 5, which reads to the same slide.
    const auto written = Bytes(*slide);
    // Reading the version 5 rewrite and writing it again must give the same bytes, so conversion
    // happens once and writing is stable.
    auto again = ReadSlideBytes(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->objectLoopPeriod.Value(), c.period);
    EXPECT_EQ(again->fadeOut.Value(), c.fadeOut);
    EXPECT_EQ(Bytes(*again), written);
  }
}

TEST_F(SlideStreamTest, ProjectWrittenAndLoadedBack) {
  auto show = SmallShow();
  const auto bytes = ProjectBytes(*show);
  std::unique_ptr<DS_SlideShow_Light> loaded;
  const Error e = Load(bytes, &loaded);
  ASSERT_EQ(e.code, kS_OK) << e.message;
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->slides.size(), 2u);
  const DS_SlideContainer& b = *loaded->slides[1];
  EXPECT_EQ(b.name.Value(), u"Slide B");
  EXPECT_EQ(b.fadeIn.Value(), 1.5f);
  EXPECT_EQ(b.hold.Value(), 1);
  EXPECT_EQ(b.objectLoopPeriod.Value(), 501u);
  ASSERT_EQ(b.objectDescriptions.size(), 1u);
  EXPECT_EQ(static_cast<const CountingDescription&>(*b.objectDescriptions[0]).value, 11);
  EXPECT_EQ(loaded->slides[0]->soundDescriptions.size(), 1u);
  ASSERT_EQ(loaded->audioFiles.size(), 1u);
  EXPECT_EQ(loaded->audioFiles[0]->fileName, u"C:\\music\\song.mp3");
  EXPECT_EQ(loaded->audioFiles[0]->data, show->audioFiles[0]->data);
  // Writing the loaded show reproduces the original bytes exactly.
  EXPECT_EQ(ProjectBytes(*loaded), bytes);

  // Objects made from the loaded descriptions; writing writes the descriptions, once,
  // however often objects were made.
  loaded->CreateObjects();
  // The second call checks that repeated creation still leaves slide A with two objects and leaves
  // the written bytes unchanged.
  loaded->CreateObjects();
  EXPECT_EQ(loaded->slides[0]->objects.size(), 2u);
  EXPECT_EQ(ProjectBytes(*loaded), bytes);
}

TEST_F(SlideStreamTest, EveryTruncationIsRefusedWithTheMediaError) {
  auto show = SmallShow();
  const auto bytes = ProjectBytes(*show);
  // Every proper prefix, from 0 bytes up to one short of the whole, must be refused, and no show
  // is handed back.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::unique_ptr<DS_SlideShow_Light> loaded;
    const Error e = Load(std::span(bytes.data(), n), &loaded);
    ASSERT_EQ(e.code, kE_MediaNotFound) << "cut at " << n;
    EXPECT_FALSE(loaded) << "cut at " << n;
    // Only cuts past the first 40 bytes are required to name a byte offset in the message.
    if (n > 40) {
      EXPECT_NE(e.message.find("byte offset"), std::string::npos) << e.message;
    }
  }
}

// Replaces the first occurrence of `from` (UTF-16LE in the stream) by `to` of the same length.
void Rename(std::vector<uint8_t>& bytes, std::u16string_view from, std::u16string_view to) {
  // Equal lengths keep every later offset and length prefix in the stream valid.
  ASSERT_EQ(from.size(), to.size());
  std::vector<uint8_t> f, t;
  // Each UTF-16 unit is laid out low byte first, matching the stream.
  for (char16_t c : from) f.insert(f.end(), {uint8_t(c), uint8_t(c >> 8)});
  for (char16_t c : to) t.insert(t.end(), {uint8_t(c), uint8_t(c >> 8)});
  // Only the first match is replaced. A missing match fails the test through the assertion.
  auto it = std::search(bytes.begin(), bytes.end(), f.begin(), f.end());
  ASSERT_NE(it, bytes.end());
  std::copy(t.begin(), t.end(), it);
}

TEST_F(SlideStreamTest, ShowsThatCannotBePlayedAreRefused) {
  struct Case {
    const char* what;
    std::u16string_view from, to;
    const char* inMessage;
  };
  // Each case swaps one class name for an unregistered name of the same length. The error must
  // name the altered class and a byte offset.
  const Case cases[] = {
      {"unknown object class", u"TestCountingObject", u"TestCountingObjecX", "TestCountingObjecX"},
      {"unknown slide class", u"DS_SlideContainer", u"DS_SlideContainex", "DS_SlideContainex"},
      {"unknown background class", u"DS_2D_Light", u"DS_2D_Lighx", "DS_2D_Lighx"},
  };
  auto show = SmallShow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes are rewritten for each case because Rename changes them in place.
    auto bytes = ProjectBytes(*show);
    Rename(bytes, c.from, c.to);
    std::unique_ptr<DS_SlideShow_Light> loaded;
    const Error e = Load(bytes, &loaded);
    EXPECT_EQ(e.code, kE_MediaNotFound);
    EXPECT_FALSE(loaded);
    EXPECT_NE(e.message.find(c.inMessage), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("byte offset"), std::string::npos) << e.message;
  }

  // A slide with more objects than any show needs: refused before they are made.
  {
    auto crowded = SmallShow();
    // The existing description plus 1024 more makes 1025, one over the limit named in the message.
    // Popping one leaves 1024, which loads.
    for (int i = 0; i < 1024; ++i) crowded->slides[0]->objectDescriptions.push_back(std::make_unique<CountingDescription>());
    std::unique_ptr<DS_SlideShow_Light> loaded;
    const Error e = Load(ProjectBytes(*crowded), &loaded);
    EXPECT_EQ(e.code, kE_MediaNotFound);
    EXPECT_FALSE(loaded);
    EXPECT_NE(e.message.find("1025 objects in one list (at most 1024)"), std::string::npos) << e.message;
    crowded->slides[0]->objectDescriptions.pop_back();
    EXPECT_EQ(Load(ProjectBytes(*crowded), &loaded).code, kS_OK);
  }

  // A slide without a background, and a show without slides.
  show->slides[1]->background.reset();
  std::unique_ptr<DS_SlideShow_Light> loaded;
  Error e = Load(ProjectBytes(*show), &loaded);
  EXPECT_EQ(e.code, kE_MediaNotFound);
  EXPECT_FALSE(loaded);
  EXPECT_NE(e.message.find("without a background"), std::string::npos) << e.message;
  EXPECT_NE(e.message.find("DS_SlideContainer"), std::string::npos) << e.message;

  // The show now has no slides at all.
  show->slides.clear();
  e = Load(ProjectBytes(*show), &loaded);
  EXPECT_EQ(e.code, kE_MediaNotFound);
  EXPECT_FALSE(loaded);
  EXPECT_NE(e.message.find("without slides"), std::string::npos) << e.message;
}

TEST_F(SlideStreamTest, JsonRoundTrip) {
  auto show = SmallShow();
  JsonWriterArchive out;
  show->Write(out);
  const std::string text = out.Text();
  EXPECT_NE(text.find("\"DS_SlideContainer\""), std::string::npos);
  EXPECT_NE(text.find("\"DS_AudioFile\""), std::string::npos);

  DS_SlideShow_Light back;
  JsonReaderArchive in(text);
  // The JSON is read into an existing show through FixedObject. The result must match the original
  // in stream form, and writing it again must give the same text.
  FixedObject(in, nullptr, back);
  ASSERT_EQ(back.slides.size(), 2u);
  EXPECT_EQ(back.slides[0]->name.Value(), u"Slide A");
  EXPECT_EQ(Bytes(back), Bytes(*show)) << "the stream form matches";
  JsonWriterArchive again;
  back.Write(again);
  EXPECT_EQ(again.Text(), text);
}

}  // namespace
}  // namespace gw::test
