#pragma once
// The built-in meshes (text X files) and the pictures that go with them:
//   ButterflyBodyX()   the body: head, thorax and a tapering abdomen along +z, u around, v
//                      from head (0) to tail (1)
//   ButterflyWingX()   one wing: a plate hinged on the z axis spanning 140 units out and up
//                      (45 degrees), u from hinge to tip, v from front to back
//   ClockPlateX()      a square plate, 100 units across in the x-z plane (face and hands)
//   LeafX()            a leaf curled across its middle, 100 units long along x
//   WingPicture(k)     a wing pattern (0 orange with black veins, 1 blue, 2 yellow stripes)
//   BodyPicture()      hairy dark body with a light from above baked in
//   ClockFacePicture() a round dial with ticks and a brass rim (alpha outside)
//   ClockHandPicture() a dark hand, tip at the top
//   LeafPicture(k)     a leaf (0 green, 1 autumn), alpha outside
#include <string>

#include "platform/image/image.h"

namespace resgen {

std::string ButterflyBodyX();
std::string ButterflyWingX();
std::string ClockPlateX();
std::string LeafX();

gw::image::MipLevel WingPicture(int kind);
gw::image::MipLevel BodyPicture();
gw::image::MipLevel ClockFacePicture();
gw::image::MipLevel ClockHandPicture();
gw::image::MipLevel LeafPicture(int kind);

}  // namespace resgen
