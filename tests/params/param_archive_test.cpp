// Parameters through the object stream: encodings, assignment modes, bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/error.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "params/color_alpha.h"
#include "params/font_media_param.h"
#include "params/media_control_t.h"
#include "params/media_direction.h"
#include "params/media_quad.h"
#include "params/media_rectangle.h"
#include "params/media_sector.h"
#include "params/param_archive.h"
#include "params/time_param.h"

namespace {

// Counts OnChange calls on the parameter it is registered with, to tell a silent load from a
// notifying set.
class Counter : public MediaControlT<MediaParamTB<unsigned>> {
 public:
  using MediaControlT::MediaControlT;
  void OnChange(MediaControl*) override { ++calls; }
  int calls = 0;
};

// The fields of an imaginary owner, in stream order.
struct Owner {
  // The serialize order below is the byte order. The constructor values differ from those the
  // reader's copy is given, so each field's round trip can be seen.
  MediaColor color{0x00112233};
  TimeParam period{1000};
  MediaDirection direction{45};
  MediaSector sector{90, 15};
  MediaRectangle rect;
  MediaQuad quad;
  MediaParamT<int> mode{-3};
  MediaParamT<float> gain{0.5f};
  MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3{1, 2, 3}};
  MediaParamTB<POINT> point{POINT{-7, 8}};
  MediaParamT<ds_string> name{u"n\u00e4me"};
  FontMediaParam font;

  // One function serves both directions: the archive decides whether each call writes or reads.
  // Period uses Set, mode uses Sync and font has its own call, so the three assignment modes and
  // the font encoding are covered together.
  void Serialize(gw::Archive& ar) {
    gw::ArchiveLoad(ar, "color", color);
    gw::ArchiveSet(ar, "period", period);
    gw::ArchiveLoad(ar, "direction", direction);
    gw::ArchiveLoad(ar, "sector", sector);
    gw::ArchiveLoad(ar, "rect", rect);
    gw::ArchiveLoad(ar, "quad", quad);
    gw::ArchiveSync(ar, "mode", mode);
    gw::ArchiveLoad(ar, "gain", gain);
    gw::ArchiveLoad(ar, "position", position);
    gw::ArchiveLoad(ar, "point", point);
    gw::ArchiveLoad(ar, "name", name);
    gw::ArchiveFont(ar, "font", font);
  }
};

// The writer owns the bytes until TakeBytes hands them out.
std::vector<uint8_t> Write(Owner& owner) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  owner.Serialize(ar);
  return writer.TakeBytes();
}

// The reading Owner first overwrites every field with a different value, so a field the reader
// skipped would keep the wrong value and fail.
TEST(ParamArchive, RoundTripThroughTheStream) {
  Owner a;
  a.rect.left.Set(1);
  a.rect.right.Set(2);
  a.rect.top.Set(3);
  a.rect.bottom.Set(4);
  a.rect.centerX.Set(5);
  a.rect.centerY.Set(-6);
  for (int i = 0; i < 4; ++i) a.quad.corner[i].Set({i * 1.0f, i * 2.0f, i * 3.0f});
  a.font.face = u"Serif";
  a.font.extra = 9;
  const std::vector<uint8_t> bytes = Write(a);

  Owner b;
  b.color.Set(0);
  b.period.Set(0);
  b.direction.Set(0);
  b.sector.Set(0);
  b.sector.spread.Set(0);
  b.mode.Set(0);
  b.gain.Set(0);
  b.position.Set({});
  b.point.Set({});
  b.name.Set(u"");
  b.font.face = u"";
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive reader(buffer);
  b.Serialize(reader);
  // Nothing is left over, so the reader consumed exactly the bytes the writer produced, field by
  // field.
  EXPECT_EQ(buffer.Remaining(), 0u);

  EXPECT_EQ(b.color.Value(), 0x00112233u);
  // Period 1000 counts hundredths of a second, so it scales to 10.0.
  EXPECT_EQ(b.period.Scaled(), 10.0f);
  EXPECT_EQ(b.direction.Value(), 45u);
  EXPECT_EQ(b.sector.Value(), 90u);
  EXPECT_EQ(b.sector.spread.Value(), 15u);
  EXPECT_EQ(b.rect.centerY.Value(), -6);
  EXPECT_EQ(b.rect.bottom.Value(), 4);
  EXPECT_EQ(b.quad.corner[3].Value(), (D3DXVECTOR3{3, 6, 9}));
  EXPECT_EQ(b.mode.Value(), -3);
  // Sync also stores the value in the undo control's cache, which Load and Set are not checked for
  // here.
  EXPECT_EQ(b.mode.UndoControl().Cached(), -3);
  EXPECT_EQ(b.gain.Value(), 0.5f);
  EXPECT_EQ(b.position.Value(), (D3DXVECTOR3{1, 2, 3}));
  EXPECT_EQ(b.point.Value(), (POINT{-7, 8}));
  EXPECT_EQ(b.name.Value(), u"n\u00e4me");
  EXPECT_EQ(b.font.face, u"Serif");
  EXPECT_EQ(b.font.extra, 9);
  EXPECT_EQ(b.font.weight, 700);

  EXPECT_EQ(Write(b), bytes) << "writing what was read gives the same bytes";
}

// Composites carry no tag or length. A rectangle is six int32 (left, right, top, bottom, centerX,
// centerY), and a quad is four corners of three floats. Together that is 24 + 48 bytes.
TEST(ParamArchive, CompositesAreBareValuesInFieldOrder) {
  MediaRectangle rect;
  rect.left.Set(1);
  rect.right.Set(2);
  rect.top.Set(3);
  rect.bottom.Set(4);
  rect.centerX.Set(5);
  rect.centerY.Set(6);
  MediaQuad quad;
  quad.corner[1].Set({0, 1.5f, 0});
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  gw::ArchiveLoad(ar, "rect", rect);
  gw::ArchiveLoad(ar, "quad", quad);
  const std::vector<uint8_t>& bytes = writer.Bytes();
  ASSERT_EQ(bytes.size(), 6u * 4 + 12u * 4);
  for (int i = 0; i < 6; ++i) {
    int32_t v;
    std::memcpy(&v, &bytes[i * 4], 4);
    EXPECT_EQ(v, i + 1);
  }
  float y1;
  // Offset 24 skips the rectangle. Corner 0 takes floats 0 to 2 and corner 1 x is float 3, so
  // corner 1 y is float 4.
  std::memcpy(&y1, &bytes[24 + 4 * 4], 4);  // corner 1 y is the fifth float
  EXPECT_EQ(y1, 1.5f);
}

// The same 250 is read once through Load and once through Set. Both give 2.5 s, but only Set calls
// the registered control.
TEST(ParamArchive, LoadIsSilentSetNotifiesAndTheScaledValueFollows) {
  std::vector<uint8_t> bytes(4);
  const uint32_t v = 250;
  std::memcpy(bytes.data(), &v, 4);
  for (bool useSet : {false, true}) {
    TimeParam t(0);
    Counter counter(&t);
    ResourceBuffer buffer(bytes.data(), bytes.size());
    gw::StreamReaderArchive reader(buffer);
    if (useSet) {
      gw::ArchiveSet(reader, "t", t);
    } else {
      gw::ArchiveLoad(reader, "t", t);
    }
    EXPECT_EQ(t.Scaled(), 2.5f);
    EXPECT_EQ(counter.calls, useSet ? 1 : 0);
  }
}

// Twenty bytes are one int32 short of a rectangle. The read throws the media error and leaves left
// at 11, so no field is assigned before the whole rectangle is known to be present.
TEST(ParamArchive, TruncatedInputThrowsAndKeepsTheOldValues) {
  MediaRectangle rect;
  rect.left.Set(11);
  std::vector<uint8_t> bytes(5 * 4, 0);  // one int32 short
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive reader(buffer);
  try {
    gw::ArchiveLoad(reader, "rect", rect);
    FAIL() << "a short rectangle must not read";
  } catch (const gw::HResultException& e) {
    EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
  }
  EXPECT_EQ(rect.left.Value(), 11);
}

}  // namespace
