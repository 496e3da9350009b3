#pragma once
// The picture position preference ("PicPos": 0 stretch, 1 fit, 2 fill), read from the
// settings at most once per process and then kept.
#include <string_view>

namespace gw::config {
class ConfigData;
}

namespace gw::app {

inline constexpr std::string_view kPicPosName = "\"PicPos\"";

// The stored value; 2 (fill) when it is missing or names no position.
int ReadPicturePosition(const config::ConfigData& data, std::string_view keyPath);
// The kept value, read from the user's settings on the first call.
int ProcessPicturePosition(std::string_view keyPath);

}  // namespace gw::app
