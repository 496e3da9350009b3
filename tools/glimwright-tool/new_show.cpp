// new: a show's JSON from a list of pictures and folders of pictures, with music. The JSON
// names every file by path (file references), so `compile` embeds them and `bundle` makes a
// saver of the result.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "doc/store/safe_file.h"
#include "file_references.h"
#include "files.h"
#include "platform/image/decode.h"

namespace gw::tool {
namespace {

namespace fs = std::filesystem;

// Most pictures one show is made of: far above a real slideshow, and a bound on the time a
// folder of unrelated files can take.
constexpr size_t kMaxPictures = 10000;
// Caps the --music list; RunNew refuses a longer list before reading any of its files.
constexpr size_t kMaxMusicFiles = 1000;
// Seconds each slide is shown when --seconds is absent; a given value must pass ParseSeconds'
// range of 1 to 3600.
constexpr double kDefaultSeconds = 8.0;
// Fade-in and fade-out length written into every slide's timing, whatever --seconds is.
constexpr double kFadeSeconds = 1.5;

// One slide's source, filled in two stages: ProbePicture sets the size and darkness from the
// decoded file, then Collect's add sets the path and name once the probe has passed.
struct Picture {
  std::string path;  // as the JSON names it
  std::string name;  // the file name, the slide's name
  uint32_t width = 0, height = 0;
  bool dark = false;  // a night or low-key picture: dark birds and light rays do not suit it
};

// Well-formed UTF-8 as JSON requires it: no overlong forms, no surrogates, nothing above
// U+10FFFF; no NUL either (a path cannot hold one).
bool IsValidUtf8(std::string_view s) {
  // Each pass consumes one whole sequence: n is its length from the lead byte, and [lo, hi]
  // narrows the second byte so that E0 and F0 refuse overlong forms, ED refuses the surrogates and
  // F4 stops at U+10FFFF. For example, E2 82 AC passes with n=3, while the leads C0, C1 and F5 and
  // above fall to the else branch.
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string fails here, before any of its continuation bytes
    // is read.
    if (i + n > s.size()) return false;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return false;
    for (size_t k = 2; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Lowercases ASCII letters only, so ".JPG" matches ".jpg"; every other byte passes through
// unchanged.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Only the last extension counts: "a.tar.JPEG" passes, and "photo", which has none, fails.
bool HasPictureExtension(const std::string& name) {
  const std::string ext = Lower(fs::path(name).extension().string());
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp" || ext == ".tga";
}

// Warnings go to stderr, which leaves stdout for the summary line that RunNew prints.
void Warn(const std::string& message) { std::fprintf(stderr, "glimwright-tool new: warning: %s\n", message.c_str()); }

// The path of `file` as the JSON at `jsonFolder` names it: relative when the two share a
// root, else absolute.
std::string PathFrom(const fs::path& jsonFolder, const fs::path& file) {
  std::error_code ec;
  // weakly_canonical resolves links and dot segments in the part that exists, so the file is
  // compared with jsonFolder, which RunNew made canonical in the same way.
  const fs::path target = fs::weakly_canonical(fs::absolute(file, ec), ec);
  // If resolving fails, the plain absolute, normalized path is used instead.
  if (ec) return fs::absolute(file).lexically_normal().string();
  // lexically_relative returns an empty path when no relative form exists, as between different
  // roots, and then the absolute target is used. For example, with folder /shows, the file
  // /shows/pics/a.jpg gives pics/a.jpg and /photos/b.png gives ../photos/b.png.
  const fs::path relative = target.lexically_relative(jsonFolder);
  return relative.empty() ? target.string() : relative.string();
}

// Reads and decodes `path`: a picture the saver can show, with its size. The reason in `why`
// when it is not.
bool ProbePicture(const std::string& path, Picture* picture, std::string* why) {
  std::vector<uint8_t> bytes;
  Error error;
  // Links are followed: the author's own picture folders often hold them.
  std::error_code ec;
  // canonical fails on a missing file or a broken link, and both are reported as "not found".
  const fs::path real = fs::canonical(path, ec);
  if (ec) {
    *why = "not found";
    return false;
  }
  // The whole file is read into memory, up to kMaxExternalFileBytes, before it is decoded.
  if (!store::ReadExternalFile(real.string(), store::kMaxExternalFileBytes, &bytes, &error)) {
    *why = error.message;
    return false;
  }
  image::DecodeOptions options;
  const image::DecodeResult decoded = image::DecodePicture(bytes, options);
  if (!decoded) {
    *why = decoded.error.message;
    return false;
  }
  // A DDS file decodes successfully, but it is still refused as a slide.
  if (decoded.format == image::PictureFormat::kDds) {
    *why = "a DDS texture, not a photo (JPEG, PNG, BMP or TGA)";
    return false;
  }
  picture->width = decoded.image.width();
  picture->height = decoded.image.height();
  // A picture with a zero side is refused even though it decoded.
  if (picture->width == 0 || picture->height == 0) {
    *why = "an empty picture";
    return false;
  }
  // Mean brightness from a sample of about 4096 pixels (RGBA8; other layouts count as bright).
  if (decoded.image.format == image::PixelFormat::kRGBA8) {
    const image::MipLevel& level = decoded.image.levels[0];
    // step spreads the samples evenly over the pixels. A 1920x1080 picture has 2073600 pixels, so
    // step is 506, giving about 4098 samples; under 4096 pixels step is 1 and every pixel is
    // sampled.
    const size_t pixels = size_t{level.width} * level.height, step = std::max<size_t>(1, pixels / 4096);
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < pixels; i += step, ++n) {
      const uint8_t* p = &level.pixels[i * 4];
      // Rec. 601 luma weights on R, G and B; alpha is ignored.
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // A mean luma under 80 of 255 marks the picture dark, and Slide then gives it no effect.
    picture->dark = n > 0 && sum / static_cast<double>(n) < 80.0;
  }
  return true;
}

// Judges by the leading bytes only: a RIFF/WAVE header, an ID3 tag, or an MPEG frame sync (0xFF,
// then the three top bits set). at() reads past the end as 0, so an empty or short file is simply
// not music.
bool IsMusic(const std::vector<uint8_t>& head) {
  const auto at = [&](size_t i) { return i < head.size() ? head[i] : 0; };
  const bool wav = head.size() >= 12 && std::string_view(reinterpret_cast<const char*>(head.data()), 4) == "RIFF" &&
                   std::string_view(reinterpret_cast<const char*>(head.data()) + 8, 4) == "WAVE";
  const bool id3 = at(0) == 'I' && at(1) == 'D' && at(2) == '3';
  const bool frame = at(0) == 0xFF && (at(1) & 0xE0) == 0xE0;
  return wav || id3 || frame;
}

// The default animations of --effects, in picture fractions; sizes in pixels of a
// 1920-pixel-wide picture, scaled by `scale`. Both show on any bright picture.
std::string Timeline() {
  return R"({"class": "DS_TimeLineControl", "version": 1, "mode": 0, "fadeStyle": 0,
            "hiddenDuration": {"min": 100, "max": 100}, "visibleDuration": {"min": 100, "max": 100},
            "fadeIn": 50, "fadeOut": 50, "envelopes": []})";
}

// Builds the object held by the sprite view, named for the effect and carrying the shared
// timeline.
std::string ObjectBlock(const char* name) {
  return std::string(R"({"class": "DS_ABObj_Constructor", "version": 3, "name": ")") + name +
         R"(", "depth": 100, "timeline": )" + Timeline() + "}";
}

// snprintf writes the object slot as %%s, so it comes out as a literal %s that is replaced
// afterwards by ObjectBlock, which keeps the name out of the format string. sheet also lowers the
// minimum size from 1.0 to 0.6.
std::string SpriteBlock(const char* name, double left, double right, double top, double bottom, int count,
                        int size, int transparency, int additive, int color, int image, int frames, double frameRate,
                        bool sheet) {
  char text[1024];
  std::snprintf(text, sizeof text,
                R"({"class": "DS_BaseSpriteProp", "version": 7,
          "view": {"class": "DS_ViewObjCtrl", "version": 2, "rangeLeft": %.3f, "rangeRight": %.3f,
                   "rangeTop": %.3f, "rangeBottom": %.3f, "clockSpeed": 50, "object": %%s},
          "spriteCount": %d, "spriteSize": %d, "transparency": %d, "additive": %d, "color": %d,
          "sizeMin": %s, "sizeMax": 1.0, "image": {"name": "common_res.dll", "number": %d},
          "frameLayout": 1, "frameCount": %d, "frameRate": %.1f, "sheet": %s})",
                left, right, top, bottom, count, size, transparency, additive, color, sheet ? "0.6" : "1.0", image,
                frames, frameRate, sheet ? "true" : "false");
  std::string out = text;
  // The only %s in out is the object slot, since every other field is a number or a fixed word.
  const size_t slot = out.find("%s");
  out.replace(slot, 2, ObjectBlock(name));
  return out;
}

std::string Effect(size_t which, double scale) {
  // Rounds a size given for a 1920-wide picture to the picture's scale: px(60) is 60 at scale 1
  // and 120 at scale 2.
  const auto px = [&](double v) { return static_cast<int>(v * scale + 0.5); };
  // which comes from Slide as index / 2 % 2, so effect slides 1, 5, 9 and so on get birds, and
  // slides 3, 7, 11 and so on get rays.
  switch (which) {
    case 0:  // a small flock crossing the sky
      return R"({"class": "DS_BirdConstructor", "version": 1, "fish": {"class": "DS_FishConstructor", "version": 1,
          "maxSpeedX": )" +
             std::to_string(px(85)) + R"(.0, "maxSpeedY": )" + std::to_string(px(9)) + R"(.0, "sprite": )" +
             SpriteBlock("Birds", 0.0, 1.0, 0.06, 0.4, 9, px(60), 8, 0, 1710618, 121, 8, 11.0, true) + "}}";
    default:  // soft slanted light
      return R"({"class": "DS_GodRayConstructor", "version": 1, "slantAngle": 75, "sprite": )" +
             SpriteBlock("Sun rays", 0.25, 1.0, 0.0, 1.0, 6, px(150), 60, 1, 12514559, 171, 1, 0.0, false) + "}";
  }
}

std::string Slide(const Picture& p, size_t index, double seconds, bool effects) {
  // A gentle wander that differs from slide to slide: zoom 1.12 to 1.25, and a clock of 0.48
  // to 0.7 units a second (a move of 5 to 7 units takes 7 to 15 seconds).
  const int zoom = 112 + static_cast<int>(index * 5 % 14);
  // Index 0 gives 24, 1 gives 31 and 2 gives 26; speed stays within 24 to 35.
  const int speed = 24 + static_cast<int>(index * 7 % 12);
  char timing[160];
  std::snprintf(timing, sizeof timing, R"("fadeIn": %.1f, "fadeOut": %.1f, "displayTime": %.3f)", kFadeSeconds,
                kFadeSeconds, seconds);
  // The name and path go through JsonQuoted; Collect has already required the full path text to be
  // UTF-8.
  std::string out = R"(    {"class": "DS_SlideContainer", "version": 5, )" + std::string(timing) + R"(, "name": )" +
                    JsonQuoted(p.name) + R"(,
     "background": {"class": "DS_2D_Light", "version": 3, "picture": {"file": )" +
                    JsonQuoted(p.path) + R"(},
                    "camera": {"class": "DSM_Camera", "version": 3, "mode": 1, "zoom": )" +
                    std::to_string(zoom) + R"(, "speed": )" + std::to_string(speed) + R"(}},
     "objects": [)";
  // Effects go on odd-numbered slides only and never on dark ones, so even with --effects at most
  // half the slides carry one.
  if (effects && index % 2 == 1 && !p.dark) {
    // The larger side over 1920, held to 0.5 to 4: a 4000x3000 picture gives 2.083, and an 800x600
    // one gives 0.417, which is raised to 0.5.
    const double scale = std::clamp(static_cast<double>(std::max(p.width, p.height)) / 1920.0, 0.5, 4.0);
    out += Effect(index / 2 % 2, scale);
  }
  return out + "]}";
}

// The pictures named by `input` (a picture or a folder), appended to `out`.
bool Collect(const std::string& input, const fs::path& jsonFolder, std::vector<Picture>* out, std::string* error) {
  // stat follows links, so a link to a folder is listed as that folder.
  struct stat st {};
  if (stat(input.c_str(), &st) != 0) {
    *error = "\"" + input + "\": not found";
    return false;
  }
  // Probes one file and appends it. The limit check comes after the probe, so the count stops at
  // kMaxPictures.
  const auto add = [&](const fs::path& file) {
    Picture p;
    const std::string text = file.string();
    if (!IsValidUtf8(text)) {
      *error = "\"" + text + "\": a file name that is not UTF-8 cannot stand in a show";
      return false;
    }
    std::string why;
    if (!ProbePicture(text, &p, &why)) {
      *error = "\"" + text + "\": not a picture the saver can show: " + why;
      return false;
    }
    p.path = PathFrom(jsonFolder, file);
    p.name = file.filename().string();
    if (!IsValidUtf8(p.path)) {
      *error = "\"" + p.path + "\": a path that is not UTF-8 cannot stand in a show";
      return false;
    }
    if (out->size() >= kMaxPictures) {
      *error = "more than " + std::to_string(kMaxPictures) + " pictures";
      return false;
    }
    out->push_back(std::move(p));
    return true;
  };
  // A file named directly skips the extension and hidden-name checks applied to folder entries,
  // and if it is refused the whole run ends.
  if (!S_ISDIR(st.st_mode)) return add(input);

  std::vector<fs::path> entries;
  std::error_code ec;
  // Listing stops at the first error. The cap of 160000 entries (16 per allowed picture) bounds
  // what a huge folder can hold in memory before sorting.
  for (fs::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
    if (entries.size() > 16 * kMaxPictures) {
      *error = "\"" + input + "\": more than " + std::to_string(16 * kMaxPictures) + " entries in the folder";
      return false;
    }
  }
  if (ec) {
    *error = "\"" + input + "\": cannot list the folder: " + ec.message();
    return false;
  }
  // Sorted by the bytes of the file name, so slides follow name order: "IMG_10" comes before
  // "IMG_9", and capitals come before lowercase.
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  for (const fs::path& entry : entries) {
    const std::string name = entry.filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden files
    struct stat est {};
    // stat follows links, so a link to a regular file is taken; subfolders, devices and broken
    // links are skipped with a warning.
    if (stat(entry.c_str(), &est) != 0 || !S_ISREG(est.st_mode)) {
      Warn("\"" + entry.string() + "\" skipped: not a file (folders are not searched)");
      continue;
    }
    if (!HasPictureExtension(name)) {
      Warn("\"" + entry.string() + "\" skipped: not a JPEG, PNG, BMP or TGA picture");
      continue;
    }
    const size_t before = out->size();
    // A bad picture inside a folder is only warned about and skipped, except on reaching the
    // picture limit, which ends the run with its error kept.
    if (!add(entry)) {
      if (out->size() >= kMaxPictures) return false;
      Warn(*error + "; skipped");
      error->clear();
      out->resize(before);
    }
  }
  return true;
}

// Accepts only digits with at most one dot, up to 12 characters, so stod never sees a sign, an
// exponent or a space. "8", "2.5" and "5." pass; ".5" parses but falls below 1, and "4000" is
// above 3600.
std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != std::string::npos ||
      std::count(text.begin(), text.end(), '.') > 1 || text == ".") {
    return std::nullopt;
  }
  const double v = std::stod(text);
  if (!(v >= 1.0 && v <= 3600.0)) return std::nullopt;
  return v;
}

}  // namespace

// Steps run in order: settings, the output folder, pictures, music, then a single write. Any
// refusal returns before the output file is touched.
bool RunNew(const Arguments& args, std::string* error) {
  const std::string output = args.options.at("-o");
  double seconds = kDefaultSeconds;
  if (auto s = args.options.find("--seconds"); s != args.options.end()) {
    const std::optional<double> v = ParseSeconds(s->second);
    if (!v) {
      *error = "--seconds: \"" + s->second + "\" is not a number of seconds from 1 to 3600";
      return false;
    }
    seconds = *v;
  }
  std::error_code ec;
  const fs::path outPath = fs::absolute(output, ec);
  // The folder the JSON will sit in, made canonical so that PathFrom's relative paths hold from
  // the file's real place. It must already exist, because nothing here creates it.
  const fs::path jsonFolder = fs::weakly_canonical(outPath.parent_path(), ec);
  if (ec || !fs::is_directory(jsonFolder)) {
    *error = "\"" + output + "\": its folder does not exist";
    return false;
  }

  std::vector<Picture> pictures;
  // Inputs are taken in command-line order, and each folder's pictures in name order; together
  // they make the slide order.
  for (const std::string& input : args.positional) {
    if (!Collect(input, jsonFolder, &pictures, error)) return false;
  }
  if (pictures.empty()) {
    *error = "no pictures: name JPEG, PNG, BMP or TGA files, or folders holding them";
    return false;
  }

  std::string music;
  std::vector<std::string> musicFiles;
  if (auto m = args.lists.find("--music"); m != args.lists.end()) musicFiles = m->second;
  if (musicFiles.size() > kMaxMusicFiles) {
    *error = "more than " + std::to_string(kMaxMusicFiles) + " music files";
    return false;
  }
  for (const std::string& file : musicFiles) {
    std::vector<uint8_t> bytes;
    Error readError;
    // canonical clears ec on success, so an ec left by the output folder or an earlier file does
    // not carry over.
    const fs::path real = fs::canonical(file, ec);
    if (ec || !store::ReadExternalFile(real.string(), store::kMaxExternalFileBytes, &bytes, &readError)) {
      *error = "--music \"" + file + "\": " + (ec ? std::string("not found") : readError.message);
      return false;
    }
    // Only the leading bytes decide, although the whole file was read, within
    // kMaxExternalFileBytes.
    if (!IsMusic(bytes)) {
      *error = "--music \"" + file + "\": not a WAV or MP3 file";
      return false;
    }
    const std::string name = fs::path(file).filename().string(), path = PathFrom(jsonFolder, file);
    if (!IsValidUtf8(path) || !IsValidUtf8(name)) {
      *error = "--music \"" + file + "\": a path that is not UTF-8 cannot stand in a show";
      return false;
    }
    // Every entry after the first is prefixed with a comma, so the list has no trailing comma. The
    // music is named by path in embedBlob, so that compile can embed it.
    music += std::string(music.empty() ? "\n" : ",\n") + R"(    {"class": "DS_AudioFile", "version": 1, "fileName": )" +
             JsonQuoted(name) + R"(, "data": {"embedBlob": )" + JsonQuoted(path) + "}}";
  }

  std::string text = "{\n  \"root\": {\"class\": \"DS_SlideShow_Light\", \"version\": 1, \"slides\": [\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    text += Slide(pictures[i], i, seconds, args.flags.count("--effects") != 0);
    // A comma follows every slide but the last.
    text += i + 1 < pictures.size() ? ",\n" : "\n";
  }
  // With no music the list comes out as "audioFiles": [].
  text += "  ],\n  \"audioFiles\": [" + music + (music.empty() ? "" : "\n  ") + "]},\n";
  text += "  \"resources\": {\"class\": \"DS_DocResManager\", \"version\": 3}\n}\n";
  if (!WriteFileAtomically(output, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0644, error)) {
    return false;
  }
  std::fprintf(stdout, "%s: %zu slide(s), %zu music file(s)\n", output.c_str(), pictures.size(), musicFiles.size());
  return true;
}

}  // namespace gw::tool
