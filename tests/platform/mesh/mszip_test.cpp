// The MSZIP layer on its own: block chains with dictionaries, header variants, limits.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/mesh/mesh_fixtures.h"
#include "platform/mesh/mszip.h"
#include "platform/mesh/xfile_error.h"

namespace gw::mesh::test {
namespace {

// Text that repeats across block boundaries, so later blocks refer back into earlier ones.
std::vector<uint8_t> Repetitive(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) s += "vertex " + std::to_string(i % 97) + ";0.5;-1.25;,\n";
  s.resize(size);
  return Bytes(s);
}

TEST(MsZip, BlockChainsInflateWithTheirDictionaries) {
  for (size_t size : {0u, 1u, 32768u, 32769u, 100000u}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> plain = Repetitive(size);
    const std::vector<uint8_t> file = MsZipFile(plain, "tzip");
    EXPECT_EQ(InflateMsZip(BodyOf(file), 1 << 20), plain);
  }
}

TEST(MsZip, DictionaryIsReallyNeeded) {
  // Sanity check of the fixture: the second block cannot be inflated on its own.
  const std::vector<uint8_t> plain = Repetitive(40000);
  const std::vector<uint8_t> body = BodyOf(MsZipFile(plain, "tzip"));
  const size_t second = 4 + 4 + (body[6] | (body[7] << 8));
  std::vector<uint8_t> alone = {0, 0, 0, 0};
  alone.insert(alone.end(), body.begin() + static_cast<long>(second), body.end());
  const uint32_t total = static_cast<uint32_t>(plain.size() - 32768 + 16);
  for (int i = 0; i < 4; ++i) alone[i] = static_cast<uint8_t>(total >> (8 * i));
  EXPECT_THROW(InflateMsZip(alone, 1 << 20), XFormatError);
}

TEST(MsZip, SizeFieldsMayOmitTheHeaderAndCk) {
  const std::vector<uint8_t> plain = Repetitive(5000);
  std::vector<uint8_t> body = BodyOf(MsZipFile(plain, "tzip"));
  // Size without the 16-byte header.
  body[0] = static_cast<uint8_t>(plain.size());
  body[1] = static_cast<uint8_t>(plain.size() >> 8);
  // Compressed size without the "CK" bytes.
  const uint32_t packed = (body[6] | (body[7] << 8)) - 2u;
  body[6] = static_cast<uint8_t>(packed);
  body[7] = static_cast<uint8_t>(packed >> 8);
  EXPECT_EQ(InflateMsZip(body, 1 << 20), plain);
  // The two block sizes in the other order.
  std::swap(body[4], body[6]);
  std::swap(body[5], body[7]);
  EXPECT_EQ(InflateMsZip(body, 1 << 20), plain);
}

TEST(MsZip, OutputLimitHolds) {
  const std::vector<uint8_t> plain(200000, 'a');  // compresses to almost nothing
  const std::vector<uint8_t> body = BodyOf(MsZipFile(plain, "tzip"));
  EXPECT_EQ(InflateMsZip(body, 200000).size(), 200000u);
  EXPECT_THROW(InflateMsZip(body, 199999), XFormatError);
}

}  // namespace
}  // namespace gw::mesh::test
