// The timeline's stream block and JSON form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "objects/ds_time_line_control.h"
#include "support/stream_bytes.h"

namespace {

using gw::test::WriteTagged;

// Expects ReadFixed to report 0 for the given bytes. EXPECT rather than ASSERT lets the calling
// test go on and check fields even when the read reports otherwise.
void ReadTagged(const std::vector<uint8_t>& bytes, DS_IOF_Item& item) {
  EXPECT_EQ(gw::test::ReadFixed(item, bytes), 0u);
}

// The tag and version of a timeline, written by hand; its fields follow.
gw::test::StreamBytes Block(uint32_t version) { return {u"DS_TimeLineControl", version}; }

// A version-1 block overwrites everything set before it. Its fields are mode 0, fade style 0, four
// durations of 100, fades of 50 and an envelope count of 0. So mode 2 falls back to 0, fadeIn 7
// becomes 50 (0.5 s), and the inserted envelope is cleared. The random switches have no field in
// the block and keep their value.
TEST(TimelineStream, TheEmbeddedProjectsNineNumbersMeanTheDefaults) {
  DS_TimeLineControl tl;
  tl.mode.Set(2);
  tl.fadeIn.Set(7);
  tl.InsertEnvelope({1, 2, 1, 2});
  // Field order, as the write test confirms: mode and fade style as int32, then hidden minimum,
  // hidden maximum, visible minimum, visible maximum, fade in, fade out and the envelope count as
  // uint32.
  ReadTagged(Block(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100).U32(50).U32(50).U32(0)
                 .Get(),
             tl);
  EXPECT_EQ(tl.mode.Value(), 0);
  EXPECT_EQ(tl.fadeStyle.Value(), 0);
  EXPECT_EQ(tl.hiddenDuration.minimum.Value(), 100u);
  EXPECT_EQ(tl.visibleDuration.maximum.Value(), 100u);
  EXPECT_FLOAT_EQ(tl.fadeIn.Scaled(), 0.5f);
  EXPECT_FLOAT_EQ(tl.fadeOut.Scaled(), 0.5f);
  EXPECT_TRUE(tl.Envelopes().empty());
  EXPECT_TRUE(tl.hiddenDuration.random) << "the random switch is not stored";
}

// Every stored field gets a value different from its default, so a field that was skipped or
// swapped would show up in the byte comparison.
TEST(TimelineStream, WriteProducesTheLayoutAndReadsBack) {
  DS_TimeLineControl a;
  a.mode.Set(2);
  a.fadeStyle.Set(1);
  a.hiddenDuration.minimum.Set(10);
  a.hiddenDuration.maximum.Set(20);
  a.visibleDuration.minimum.Set(30);
  a.visibleDuration.maximum.Set(40);
  a.fadeIn.Set(250);
  a.fadeOut.Set(75);
  a.InsertEnvelope({5, 9, 6, 8});
  a.InsertEnvelope({1, 2, 1.25f, 1.75f});

  const std::vector<uint8_t> bytes = WriteTagged(a);
  // The envelopes come out in time order, not insertion order: {1, 2, ...} was inserted second but
  // is written first. Each is four floats in the order the envelope is constructed with.
  EXPECT_EQ(bytes, Block(1).I32(2).I32(1).U32(10).U32(20).U32(30).U32(40).U32(250).U32(75)
                       .U32(2).F(1).F(2).F(1.25f).F(1.75f).F(5).F(9).F(6).F(8).Get());

  DS_TimeLineControl b;
  ReadTagged(bytes, b);
  EXPECT_EQ(b.mode.Value(), 2);
  EXPECT_EQ(b.fadeStyle.Value(), 1);
  EXPECT_EQ(b.hiddenDuration.maximum.Value(), 20u);
  EXPECT_EQ(b.visibleDuration.minimum.Value(), 30u);
  // Fade values count hundredths of a second, so 250 scales to 2.5 and 75 to 0.75.
  EXPECT_FLOAT_EQ(b.fadeIn.Scaled(), 2.5f) << "assigned with Set: seconds follow";
  EXPECT_FLOAT_EQ(b.fadeOut.Scaled(), 0.75f);
  EXPECT_EQ(b.Envelopes(), a.Envelopes());
  // Writing the timeline that was read gives identical bytes, so nothing is lost or reordered on
  // the way through.
  EXPECT_EQ(WriteTagged(b), bytes);
}

// Stream envelopes go through the same overlap rule as InsertEnvelope, checked one at a time in
// stream order.
TEST(TimelineStream, OverlappingEnvelopesInTheStreamAreDroppedInStreamOrder) {
  DS_TimeLineControl tl;
  ReadTagged(Block(1).I32(2).I32(0).U32(100).U32(100).U32(100).U32(100).U32(50).U32(50)
                 .U32(3)
                 .F(1).F(2).F(1).F(2)
                 .F(2).F(4).F(2).F(4)      // starts at the first one's end: dropped
                 .F(0).F(0.5f).F(0).F(0.5f)
                 .Get(),
             tl);
  // The third envelope {0, 0.5} does not touch the first, so it is kept and sorted in front of it.
  // That makes ends 0.5 and then 2.0.
  ASSERT_EQ(tl.Envelopes().size(), 2u);
  EXPECT_EQ(tl.Envelopes()[0].end, 0.5f);
  EXPECT_EQ(tl.Envelopes()[1].end, 2.0f);
}

// The count claims far more envelopes than the single float that follows can hold. The read is
// refused, and the envelope inserted beforehand survives, so the list is not cleared before the
// count is checked.
TEST(TimelineStream, ACountLargerThanTheBytesLeftIsRefusedAndKeepsTheEnvelopes) {
  DS_TimeLineControl tl;
  tl.InsertEnvelope({1, 2, 1, 2});
  const std::vector<uint8_t> bytes =
      Block(1).I32(2).I32(0).U32(100).U32(100).U32(100).U32(100).U32(50).U32(50)
          .U32(0x10000000).F(1).Get();
  // The archive is driven directly, not through ReadTagged, so the thrown HResultException reaches
  // this try block and its code can be checked.
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  try {
    gw::FixedObject(ar, nullptr, tl);
    FAIL() << "expected the media error";
  } catch (const gw::HResultException& e) {
    EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
  }
  EXPECT_EQ(tl.Envelopes().size(), 1u);
}

// The envelope {3, 4, 3.5, 3.5} is used because its third number, 3.5, can be found by key in the
// JSON text.
TEST(TimelineStream, JsonRoundTrip) {
  DS_TimeLineControl a;
  a.mode.Set(1);
  a.fadeOut.Set(125);
  a.InsertEnvelope({3, 4, 3.5f, 3.5f});
  gw::JsonWriterArchive out;
  a.Write(out);
  const std::string text = out.Text();
  // The JSON names the envelope's third number "fadeInEnd". The full text is printed when the key
  // is missing.
  EXPECT_NE(text.find("\"fadeInEnd\": 3.5"), std::string::npos) << text;

  DS_TimeLineControl b;
  gw::JsonReaderArchive in(text);
  // The same FixedObject entry point as the stream test reads the JSON archive, with nullptr in
  // the same position.
  gw::FixedObject(in, nullptr, b);
  EXPECT_EQ(b.mode.Value(), 1);
  EXPECT_FLOAT_EQ(b.fadeOut.Scaled(), 1.25f);
  EXPECT_EQ(b.Envelopes(), a.Envelopes());
}

}  // namespace
