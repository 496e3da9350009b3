// Reads a camera block and a timeline block from arbitrary bytes and plays them for a few
// frames: every failure must be the media error, intensities stay within [0, 1], and what
// was read writes back to bytes that read and write again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "base/random.h"
#include "doc/object_io.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "objects/ds_time_line_control.h"
#include "slideshow/dsm_camera.h"
#include "slideshow/screen_view.h"

namespace {

// Writes the camera first and the timeline second, the same order ReadBoth reads them, so the
// round trip compares like with like.
std::vector<uint8_t> WriteBoth(DSM_Camera& camera, DS_TimeLineControl& timeline) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive out(writer);
  camera.Write(out);
  timeline.Write(out);
  return writer.TakeBytes();
}

bool ReadBoth(const uint8_t* data, size_t size, DSM_Camera& camera,
              DS_TimeLineControl& timeline) {
  ResourceBuffer buffer(data, size);
  gw::StreamReaderArchive reader(buffer);
  try {
    // A media-error throw from either block makes the whole input count as refused; any other
    // HResultException aborts.
    gw::FixedObject(reader, nullptr, camera);
    gw::FixedObject(reader, nullptr, timeline);
  } catch (const gw::HResultException& e) {
    if (e.code() != gw::kE_MediaNotFound) std::abort();
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DSM_Camera camera;
  DS_TimeLineControl timeline;
  if (!ReadBoth(data, size, camera, timeline)) return 0;

  // Seeding with the input size makes each input replay the same random values.
  gw::srand(static_cast<uint32_t>(size));
  gw::ScreenView view;
  // Each placement from 0 to 3 is applied once before motion is enabled.
  for (int placement = 0; placement <= 3; ++placement) {
    camera.ApplyCamera(view, 1920, 1080, 1024, 768, placement, false);
  }
  camera.EnableMotion(true);
  camera.ApplyCamera(view, 1920, 1080, 1024, 768, 1, false);
  timeline.Reset();
  // Forty steps of 0.15 s cover 0.15 to 6.0 s; the loop time wraps at 3 s, so frame 21 (t = 3.15)
  // gives 0.15.
  for (int frame = 1; frame <= 40; ++frame) {
    const float t = frame * 0.15f;
    camera.UpdateCamera(view, t);
    timeline.Advance(t);
    timeline.SetLoopTime(std::fmod(t, 3.0f));
    const float intensity = timeline.Intensity();
    // Written as a negated range test so that NaN aborts too.
    if (!(intensity >= 0.0f && intensity <= 1.0f)) std::abort();
    const int state = timeline.CurrentState();
    if (state < 0 || state > 3) std::abort();
    (void)timeline.VisibleSpan();
    (void)view.TargetToPicture({960, 540});
  }

  const std::vector<uint8_t> first = WriteBoth(camera, timeline);
  DSM_Camera camera2;
  DS_TimeLineControl timeline2;
  // Bytes this code wrote must read back; here even the media error aborts.
  if (!ReadBoth(first.data(), first.size(), camera2, timeline2)) std::abort();
  if (WriteBoth(camera2, timeline2) != first) std::abort();
  return 0;
}
