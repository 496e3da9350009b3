/*
 * Turns on colour and alpha only at stage 0, and every stage reads the coordinate set that matches
 * its index.
 */
#include "platform/gfx/state.h"

namespace gw::gfx {

TextureStageState TextureStageState::Default(int index) {
  TextureStageState s;
  if (index == 0) {
    s.colorOp = TextureOp::Modulate;
    s.alphaOp = TextureOp::SelectArg1;
  }
  s.texCoordIndex = static_cast<uint8_t>(index);
  return s;
}

}  // namespace gw::gfx
