#pragma once
// The options `render` shares between PNG frames and video.
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "command_line.h"
#include "render_show.h"

namespace gw::tool {

// Seconds as a plain decimal ("2", "1.5", ".25"); signs, exponents and words are refused.
std::optional<double> ParseSeconds(std::string_view s);
// --size, --fps, --placement and --seed into `settings` (absent ones keep their values),
// within the bounds of render_show.h; false with a message naming the option.
bool ParseRenderSettings(const Arguments& args, RenderSettings* settings, std::string* error);

// Reads the show file at `path` into `bytes` and checks that it can be played (reading it
// without a device decodes no pictures, so this costs little next to playing); false with a
// message naming the file.
bool ReadPlayableShow(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// `render SHOW --video FILE`: video_command.cpp.
bool RunRenderVideo(const Arguments& args, std::string* error);

}  // namespace gw::tool
