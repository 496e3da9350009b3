// render: plays a show headless and writes the frames at the requested times as PNG files.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "doc/store/ds_doc_res_manager.h"
#include "files.h"
#include "platform/image/encode.h"
#include "render_options.h"
#include "render_show.h"
#include "show/ds_slide_show_light.h"
#include "show_document.h"
#include "showload/load_slide_show.h"

namespace gw::tool {
namespace {

// True only for a non-empty run of ASCII digits; signs, spaces and dots all fail.
bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A plain unsigned decimal no larger than `max`.
std::optional<uint64_t> ParseUnsigned(std::string_view s, uint64_t max) {
  if (!IsDigits(s)) return std::nullopt;
  // Checking after each digit stops before v can overflow, because every max passed in this file
  // is at most 2^32−1. With max 0xFFFFFFFF, "4294967295" passes and "4294967296" fails at its last
  // digit.
  uint64_t v = 0;
  for (char c : s) {
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > max) return std::nullopt;
  }
  return v;
}

}  // namespace

// Splits at the first dot: "1.5" gives 1 and 5, while ".25" and "2." leave one side empty. A
// second dot lands in the fraction and fails IsDigits, and "." alone fails because both sides are
// empty. At most 12 digits per side keep stod's input short.
std::optional<double> ParseSeconds(std::string_view s) {
  const size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if (whole.size() > 12 || fraction.size() > 12) return std::nullopt;
  if (!(whole.empty() || IsDigits(whole)) || !(fraction.empty() || IsDigits(fraction))) return std::nullopt;
  if (whole.empty() && fraction.empty()) return std::nullopt;
  return std::stod(std::string(s));
}

namespace {

bool ParseTimes(const std::string& text, std::vector<double>* out, std::string* error) {
  size_t start = 0;
  while (true) {
    // Splits on every comma: "0,2,1.5" gives 0, 2 and 1.5, and an empty item, as in "1,,2" or
    // after a trailing comma, fails ParseSeconds.
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // A leading minus is caught first only to give a clearer message; ParseSeconds would refuse it
    // too.
    if (!item.empty() && item[0] == '-') {
      *error = "--at: time \"" + item + "\" is negative; times count from the start of the show (0)";
      return false;
    }
    const std::optional<double> t = ParseSeconds(item);
    if (!t) {
      *error = "--at: \"" + item + "\" is not a time in seconds (like 0, 2 or 1.5)";
      return false;
    }
    out->push_back(*t);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool ParseSize(const std::string& text, RenderSettings* settings, std::string* error) {
  // "1280x720" or "1280X720" splits at the first x into 1280 and 720; with no x the size is
  // refused. The 2^30 cap only bounds parsing, and kMaxFrameSide sets the real range, so "0x720"
  // parses but is out of range.
  const size_t x = text.find_first_of("xX");
  const auto w = x == std::string::npos ? std::nullopt : ParseUnsigned(std::string_view(text).substr(0, x), 1u << 30);
  const auto h = x == std::string::npos ? std::nullopt : ParseUnsigned(std::string_view(text).substr(x + 1), 1u << 30);
  if (!w || !h) {
    *error = "--size: \"" + text + "\" is not a size like 1280x720";
    return false;
  }
  if (*w < 1 || *h < 1 || *w > kMaxFrameSide || *h > kMaxFrameSide) {
    *error = "--size: " + text + " is out of range; each side must be 1 to " + std::to_string(kMaxFrameSide) +
             " pixels";
    return false;
  }
  settings->width = static_cast<uint32_t>(*w);
  settings->height = static_cast<uint32_t>(*h);
  return true;
}

}  // namespace

bool ParseRenderSettings(const Arguments& args, RenderSettings* settings, std::string* error) {
  const auto& o = args.options;
  if (auto it = o.find("--size"); it != o.end() && !ParseSize(it->second, settings, error)) return false;
  if (auto it = o.find("--fps"); it != o.end()) {
    // ParseUnsigned already refuses values above kMaxFps; zero is refused below.
    const auto fps = ParseUnsigned(it->second, kMaxFps);
    if (!fps || *fps == 0) {
      *error = "--fps: \"" + it->second + "\" is not a whole number of steps per second from 1 to " +
               std::to_string(kMaxFps);
      return false;
    }
    settings->fps = static_cast<uint32_t>(*fps);
  }
  if (auto it = o.find("--placement"); it != o.end()) {
    const std::string& m = it->second;
    if (m == "stretch") {
      settings->placement = kPlaceStretch;
    } else if (m == "fit") {
      settings->placement = kPlaceFit;
    } else if (m == "fill") {
      settings->placement = kPlaceFill;
    } else {
      *error = "--placement: \"" + m + "\" is not one of stretch, fit, fill";
      return false;
    }
  }
  if (auto it = o.find("--seed"); it != o.end()) {
    // The seed may take any 32-bit value, including 0.
    const auto seed = ParseUnsigned(it->second, 0xFFFFFFFFu);
    if (!seed) {
      *error = "--seed: \"" + it->second + "\" is not a whole number from 0 to 4294967295";
      return false;
    }
    settings->seed = static_cast<uint32_t>(*seed);
  }
  return true;
}

// Loads without a device only to learn whether the show can be played. The loaded show and store
// are dropped on return, while bytes keeps the file for the real playback.
bool ReadPlayableShow(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  if (!ReadInputFile(path, kMaxShowBytes, bytes, error)) return false;
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  const Error loaded = LoadSlideShow(*bytes, nullptr, &show, &store);
  if (loaded.code != kS_OK) {
    *error = "\"" + path + "\": the show cannot be played: " + DescribeLoadError(loaded);
    return false;
  }
  return true;
}

namespace {

bool ParseSettings(const Arguments& args, RenderSettings* settings, std::vector<double>* times, std::string* error) {
  const auto& o = args.options;
  if (!ParseRenderSettings(args, settings, error)) return false;
  auto at = o.find("--at");
  // Without --at, a single frame is rendered at time 0.
  if (!ParseTimes(at != o.end() ? at->second : std::string("0"), times, error)) return false;
  // Range checks on the size, the rate and the times run here, before the show file is read.
  return CheckRenderRequest(*times, *settings, error);
}

// Frames are numbered by their position in the --at list, not by step: the third time given
// becomes frame_0002.png. Four-digit padding keeps up to 10000 names in sort order.
std::string FrameName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%04zu.png", index);
  return name;
}

}  // namespace

bool RunRender(const Arguments& args, std::string* error) {
  const bool video = args.options.count("--video") != 0;
  // Exactly one of --video and --out must be given; equal presence means both or neither, and the
  // message says which.
  if (video == (args.options.count("--out") != 0)) {
    *error = video ? "give either --out DIR (PNG frames) or --video FILE, not both"
                   : "option --out is required (a folder for PNG frames), or --video FILE for a video";
    return false;
  }
  if (video) return RunRenderVideo(args, error);
  // --from and --to belong to video; refusing them here stops a PNG render from quietly ignoring
  // them.
  for (const char* option : {"--from", "--to"}) {
    if (args.options.count(option)) {
      *error = std::string(option) + " is for a video (--video); PNG frames take their times from --at";
      return false;
    }
  }
  RenderSettings settings;
  std::vector<double> times;
  if (!ParseSettings(args, &settings, &times, error)) return false;

  const std::string& path = args.positional[0];
  std::vector<uint8_t> bytes;
  // A show that cannot be read is refused before a device or a folder is made.
  if (!ReadPlayableShow(path, &bytes, error)) return false;

  // The folder is made only after the show proved playable. create_directories' own error is not
  // checked; is_directory decides, so an existing folder is accepted.
  const std::filesystem::path dir(args.options.at("--out"));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = "cannot make the output folder \"" + dir.string() + "\"" + (ec ? ": " + ec.message() : "");
    return false;
  }

  // Called once per requested step. The frame is encoded once, and the same PNG is written under
  // each request index that shares that step, with a time and step line printed per file.
  const FrameSink write = [&](std::span<const size_t> requests, const gfx::Pixels& pixels, std::string* why) {
    image::MipLevel level{pixels.width, pixels.height, pixels.rgba};
    const image::EncodeResult png = image::EncodePng(level, image::PixelFormat::kRGBA8);
    if (!png) {
      *why = "cannot encode a frame: " + png.error.message;
      return false;
    }
    for (size_t i : requests) {
      const std::string file = (dir / FrameName(i)).string();
      if (!WriteFileAtomically(file, png.bytes, 0644, why)) return false;
      std::printf("%s  t=%gs (step %llu)\n", file.c_str(), times[i],
                  static_cast<unsigned long long>(StepForTime(times[i], settings.fps)));
    }
    return true;
  };
  // Rendering errors get the show's path put in front.
  if (RenderShowFrames(bytes, times, settings, write, error)) return true;
  *error = "\"" + path + "\": " + *error;
  return false;
}

}  // namespace gw::tool
