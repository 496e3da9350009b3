#include <gtest/gtest.h>

#include <vector>

#include "platform/image/byte_cursor.h"

namespace gw::image {
namespace {

TEST(ByteCursor, ReadsLittleEndianAndFailsStickilyAtTheEnd) {
  const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  ByteCursor c(bytes);
  EXPECT_EQ(c.U16(), 0x0201);
  EXPECT_EQ(c.U32(), 0x06050403u);
  EXPECT_EQ(c.remaining(), 1u);
  // Two bytes wanted, one left: zero, failure, and the cursor stays failed.
  EXPECT_EQ(c.U16(), 0);
  EXPECT_FALSE(c.ok());
  EXPECT_EQ(c.U8(), 0);
  EXPECT_TRUE(c.Take(0).empty());
  EXPECT_FALSE(c.ok());
}

TEST(ByteCursor, TakeSkipAndSeekAreBounded) {
  const std::vector<uint8_t> bytes(10, 0xAB);
  ByteCursor c(bytes);
  EXPECT_EQ(c.Take(10).size(), 10u);
  EXPECT_TRUE(c.ok());
  c.Seek(4);
  c.Skip(6);
  EXPECT_TRUE(c.ok());
  c.Seek(0);
  EXPECT_TRUE(c.Take(SIZE_MAX).empty());  // a huge count must not wrap around
  EXPECT_FALSE(c.ok());
  ByteCursor d(bytes);
  d.Seek(11);
  EXPECT_FALSE(d.ok());
}

}  // namespace
}  // namespace gw::image
