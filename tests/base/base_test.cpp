/*
 * Checks the base helpers. For the seeded pseudo-random generator it covers the fixed opening
 * sequence, replay after reseeding, the value range and both inclusive ends of randf. It also
 * checks the error-code message table with its fallback for unknown codes, and UTF-8 conversion of
 * UTF-16 text, where bad input becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "base/ds_string.h"
#include "base/hresult.h"
#include "base/random.h"

namespace {

TEST(Random, UnseededSequenceStartsWithKnownValues) {
  // Pins the first eight outputs for seed 1, so any change to how the generator steps or extracts
  // its values fails here.
  gw::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int value : expected) EXPECT_EQ(gw::rand(), value);
}

TEST(Random, ReseedReplaysAndStaysInRange) {
  // Every one of 1000 values must lie in [0, kRandMax]. Reseeding with the same seed must replay
  // them exactly, so the state depends only on the seed.
  gw::srand(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(gw::rand());
    ASSERT_GE(first.back(), 0);
    ASSERT_LE(first.back(), gw::kRandMax);
  }
  gw::srand(12345);
  for (int v : first) EXPECT_EQ(gw::rand(), v);
}

TEST(Random, RandfCoversBothEnds) {
  // Find seeds whose next value is 0 and 32767 by walking the state directly.
  bool sawLow = false, sawHigh = false;
  gw::srand(7);
  // The bounds are inclusive. The loop runs up to two million draws and stops once both 2.0 and
  // 4.0 have appeared exactly.
  for (int i = 0; i < 2000000 && !(sawLow && sawHigh); ++i) {
    const uint32_t state = gw::RandState();
    const float f = gw::randf(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
    if (f == 2.0f) sawLow = true;
    if (f == 4.0f) sawHigh = true;
    (void)state;
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawHigh);
}

TEST(MessageTable, EveryCodeAndAnUnknownOne) {
  struct Case {
    HRESULT code;
    int id;
    bool recognised;
  };
  // The thirteen known codes map to consecutive string ids 2100 to 2112. An unknown code and zero
  // both fall back to 2100, the same id as kE_FAIL, but are flagged as not recognised.
  const Case cases[] = {
      {gw::kE_FAIL, 2100, true},
      {gw::kE_NoDirect3D, 2101, true},
      {gw::kE_CouldNotInitialize, 2102, true},
      {gw::kE_CreateDevice, 2103, true},
      {gw::kE_NoCompatibleDevices, 2104, true},
      {gw::kE_NoHardwareDevice, 2105, true},
      {gw::kE_HardwareLacksFeatures, 2106, true},
      {gw::kE_DisplayModeLacksFeatures, 2107, true},
      {gw::kE_MediaNotFound, 2108, true},
      {gw::kE_ResetFailed, 2109, true},
      {gw::kE_OUTOFMEMORY, 2110, true},
      {gw::kE_OUTOFVIDEOMEMORY, 2111, true},
      {gw::kE_NoPreview, 2112, true},
      {static_cast<HRESULT>(0x82000002u), 2100, false},
      {0, 2100, false},
  };
  for (const Case& c : cases) {
    const gw::ErrorMessage m = gw::ErrorMessageFor(c.code);
    EXPECT_EQ(m.stringId, c.id) << std::hex << c.code;
    EXPECT_EQ(m.recognised, c.recognised) << std::hex << c.code;
  }
  EXPECT_EQ(gw::ErrorMessageFor(gw::kE_MediaNotFound).text, "Could not load required media.");
  EXPECT_EQ(gw::ErrorMessageFor(gw::kE_NoPreview).text, "No preview available");
}

TEST(DsString, Utf8RoundTripAndBadInput) {
  // The text includes a character outside the Basic Multilingual Plane, which takes a surrogate
  // pair in UTF-16. Each of the bad inputs below must turn into U+FFFD replacements, never an
  // error: a truncated sequence gives one, an overlong two-byte form gives one per byte, and a
  // lone surrogate encodes as the three UTF-8 bytes of U+FFFD.
  const ds_string text = u"Gr\u00fc\u00dfe \u6c34 \U0001F30A";
  EXPECT_EQ(gw::FromUtf8(gw::ToUtf8(text)), text);
  EXPECT_EQ(gw::FromUtf8("a\xC3"), u"a\uFFFD");            // truncated sequence
  EXPECT_EQ(gw::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");     // overlong form
  EXPECT_EQ(gw::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

}  // namespace
