#pragma once
// One frame drawn as a slide draws it: the scene readers counted, the background, the
// objects from the last to the first, the frame ended. Shared by the scenes of the tests,
// the fuzz targets and the benchmarks.
#include <vector>

class DS_2D_Light;
class DS_ABObj;
namespace gw::gfx {
class Device;
}

namespace gw::test {

void DrawSlideFrame(gfx::Device& device, DS_2D_Light& background, const std::vector<DS_ABObj*>& objects);

}  // namespace gw::test
