/*
 * Holds the installed screen mapping behind a pointer that falls back to a built-in identity, so
 * CurrentScreenMapping never dereferences null.
 */
#include "params/screen_mapping.h"

namespace gw {

namespace {

class IdentityMapping final : public ScreenMapping {
 public:
  Vec2 TargetToPicture(Vec2 target) const override { return target; }
};

const IdentityMapping kIdentity;
const ScreenMapping* g_mapping = &kIdentity;

}  // namespace

void SetScreenMapping(const ScreenMapping* mapping) {
  g_mapping = mapping != nullptr ? mapping : &kIdentity;
}

const ScreenMapping& CurrentScreenMapping() { return *g_mapping; }

}  // namespace gw
