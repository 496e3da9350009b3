#include "app/picture_position.h"

#include <optional>

#include "platform/config/config_store.h"
#include "slideshow/placement.h"

namespace gw::app {

int ReadPicturePosition(const config::ConfigData& data, std::string_view keyPath) {
  const uint32_t value = data.ReadDword(keyPath, kPicPosName).value_or(kPlaceFill);
  // A value the settings dialog never writes would select the texture mode or nothing.
  return value <= static_cast<uint32_t>(kPlaceFill) ? static_cast<int>(value) : kPlaceFill;
}

int ProcessPicturePosition(std::string_view keyPath) {
  static std::optional<int> kept;
  if (!kept) kept = ReadPicturePosition(config::ConfigStore::OpenDefault().data(), keyPath);
  return *kept;
}

}  // namespace gw::app
