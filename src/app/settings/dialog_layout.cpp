#include "app/settings/dialog_layout.h"

#include "shell/display_settings_ui.h"

namespace gw::settings {

namespace {
// The display-settings dialog's size in dialog units.
constexpr int kReferenceUnitsX = 255;
constexpr int kReferenceUnitsY = 170;
}  // namespace

int UnitsToPixelsX(int units) {
  return (units * shell::kDisplaySettingsWidth + kReferenceUnitsX / 2) / kReferenceUnitsX;
}

int UnitsToPixelsY(int units) {
  return (units * shell::kDisplaySettingsHeight + kReferenceUnitsY / 2) / kReferenceUnitsY;
}

WindowRect ToPixels(const DialogRect& r) {
  const int x = UnitsToPixelsX(r.x), y = UnitsToPixelsY(r.y);
  // Sizes from the far edges, so neighbouring controls neither gap nor overlap by rounding.
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(UnitsToPixelsX(r.x + r.width) - x),
          static_cast<float>(UnitsToPixelsY(r.y + r.height) - y)};
}

}  // namespace gw::settings
