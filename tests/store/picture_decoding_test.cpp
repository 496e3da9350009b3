// The pool that decodes a show's pictures ahead: the same results whatever the threads, and
// a stop that ends the decodes under way and those not started.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "base/stop_request.h"
#include "doc/store/picture_decoding.h"
#include "platform/image/encode.h"

namespace {

using gw::store::PictureDecodePool;
using gw::store::PictureJob;
using Bytes = std::vector<uint8_t>;

// A w × h picture of grain, different for every seed.
Bytes NoisyPng(uint32_t w, uint32_t h, uint32_t seed) {
  gw::image::MipLevel level{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : level.pixels) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
}

// A run-length grey TGA of side × side in runs of 128: a few bytes a row, much to decode.
Bytes LargeRleTga(uint16_t side) {
  Bytes b(18, 0);
  b[2] = 11;
  b[12] = static_cast<uint8_t>(side), b[13] = static_cast<uint8_t>(side >> 8);
  b[14] = b[12], b[15] = b[13];
  b[16] = 8;
  for (uint64_t i = 0; i < uint64_t{side} * side / 128; ++i) {
    b.push_back(0xFF);
    b.push_back(0x40);
  }
  return b;
}

struct Outcome {
  bool ok;
  std::string error;
  uint32_t width, height;
  std::vector<uint8_t> pixels;
  bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> DecodeAll(const std::vector<Bytes>& pictures, unsigned threads, bool reverse) {
  std::vector<PictureJob> jobs;
  for (const Bytes& p : pictures) jobs.push_back({p, 0, 0});
  PictureDecodePool pool(jobs, threads);
  std::vector<Outcome> out(pictures.size());
  for (size_t k = 0; k < pictures.size(); ++k) {
    const size_t i = reverse ? pictures.size() - 1 - k : k;
    gw::image::DecodeResult r = pool.Take(i);
    out[i] = {r.ok, r.error.message, r.image.width(), r.image.height(),
              r.ok ? r.image.levels[0].pixels : std::vector<uint8_t>{}};
  }
  return out;
}

TEST(PictureDecodePool, SameResultsWithOneOrManyThreadsInAnyOrderOfUse) {
  std::vector<Bytes> pictures;
  for (uint32_t i = 0; i < 12; ++i) pictures.push_back(NoisyPng(40 + i * 7, 30 + i * 3, i));
  Bytes cut = NoisyPng(64, 64, 99);
  cut.resize(cut.size() / 2);  // its header reads, its body is short
  pictures.insert(pictures.begin() + 5, cut);
  pictures.insert(pictures.begin() + 9, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});

  const std::vector<Outcome> reference = DecodeAll(pictures, 1, false);
  ASSERT_FALSE(reference[5].ok);
  EXPECT_EQ(reference[5].error, gw::image::DecodePicture(cut).error.message);
  EXPECT_FALSE(reference[9].ok);
  EXPECT_TRUE(reference[0].ok && reference[12].ok);
  for (int run = 0; run < 3; ++run) {
    for (unsigned threads : {1u, 2u, 4u}) {
      EXPECT_TRUE(DecodeAll(pictures, threads, run % 2 == 1) == reference) << threads << " threads, run " << run;
    }
  }
}

TEST(PictureDecodePool, ThreadCountIsTheCoresWithinLimits) {
  EXPECT_EQ(gw::store::PictureDecodeThreads(1), 1u);
  EXPECT_EQ(gw::store::PictureDecodeThreads(1000), gw::store::kMaxPictureDecodeThreads);
  const unsigned automatic = gw::store::PictureDecodeThreads(0);
  EXPECT_GE(automatic, 1u);
  EXPECT_LE(automatic, gw::store::kMaxPictureDecodeThreads);
}

// Stopped at once after the start: the pictures not begun fail without being decoded, those
// under way stop at their next rows, and every Take and the pool's end return.
TEST(PictureDecodePool, StopEndsTheDecodesUnderWayAndThoseNotStarted) {
  std::vector<Bytes> pictures(12, LargeRleTga(4096));
  std::vector<PictureJob> jobs;
  for (const Bytes& p : pictures) jobs.push_back({p, 0, uint64_t{4096} * 4096 * 4});
  size_t stopped = 0;
  {
    PictureDecodePool pool(jobs, 2);
    pool.Stop();
    for (size_t i = 0; i < pictures.size(); ++i) {
      const gw::image::DecodeResult r = pool.Take(i);
      if (!r.ok) {
        EXPECT_NE(r.error.message.find("decoding was stopped"), std::string::npos) << r.error.message;
        ++stopped;
      }
    }
    EXPECT_FALSE(pool.Take(0).ok);  // handed over once
  }
  EXPECT_GE(stopped, pictures.size() - 2);
}

// The saver's stop request reaches a wait for a picture still being decoded.
TEST(PictureDecodePool, AStopRequestEndsAWaitForAPictureUnderWay) {
  std::vector<Bytes> pictures(4, LargeRleTga(8192));
  std::vector<PictureJob> jobs;
  for (const Bytes& p : pictures) jobs.push_back({p, 0, 0});
  PictureDecodePool pool(jobs, 1);
  std::thread requester([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gw::RequestStop();
  });
  size_t stopped = 0;
  for (size_t i = 0; i < pictures.size(); ++i) stopped += pool.Take(i).ok ? 0 : 1;
  requester.join();
  gw::ClearStopRequest();
  EXPECT_GE(stopped, 2u);
}

}  // namespace
