/*
 * Keeps the current picture source in a file-local pointer, which is null until a source is set.
 */
#include "backgrounds/picture_source.h"

namespace gw {

namespace {
PictureSource* g_source = nullptr;
}

PictureSource* CurrentPictureSource() { return g_source; }
void SetCurrentPictureSource(PictureSource* source) { g_source = source; }

}  // namespace gw
