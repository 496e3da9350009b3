// Reads a scene-object description (the test kind with the common block) through the
// object registry from arbitrary bytes, creates its run-time object and plays it for a few
// frames: every failure must be the media error, nothing may leak, intensities stay within
// [0, 1], and what was read writes back to bytes that read and write again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../description_round_trip.h"
#include "base/error.h"
#include "base/random.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "objects/scene_object_list.h"
#include "testing/test_spot_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  objtest::RegisterTestSpot();
  const int alive = objtest::Live().descriptionsAlive;
  {
    std::unique_ptr<DS_ABObj_Constructor> description = gw::fuzz::ReadDescription(data, size);
    if (description == nullptr) {
      if (objtest::Live().descriptionsAlive != alive) std::abort();
      return 0;
    }
    gw::srand(static_cast<uint32_t>(size));
    std::vector<gw::SceneObjectRef> objects = {description->CreateRuntimeObject(),
                                               description->CreateRuntimeObject()};
    for (int frame = 1; frame <= 30; ++frame) {
      const float t = frame * 0.2f;
      gw::UpdateSceneObjects(objects, t, std::fmod(t, 4.0f));
      for (const auto& object : objects) {
        const float intensity = object->Intensity();
        if (!(intensity >= 0.0f && intensity <= 1.0f)) std::abort();
        if (object->Depth() == 0) std::abort();
      }
      if (frame == 15) objects[0]->Restart();
    }
    if (gw::CountSceneTextureReaders(objects) != 0) std::abort();

    const std::vector<uint8_t> first = gw::fuzz::WriteDescription(*description);
    std::unique_ptr<DS_ABObj_Constructor> again = gw::fuzz::ReadDescription(first.data(), first.size());
    if (again == nullptr || gw::fuzz::WriteDescription(*again) != first) std::abort();
  }
  if (objtest::Live().descriptionsAlive != alive || objtest::Live().objectsAlive != 0) std::abort();
  return 0;
}
