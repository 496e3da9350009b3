#pragma once
// Encoding frames and sound into a video file through the system's FFmpeg libraries:
// H.264 (libx264) with AAC in MP4, or VP9 (libvpx) with Opus in WebM. Frames come as RGBA
// rows from the top, converted to 4:2:0 YUV (BT.709, limited range); sound comes as
// interleaved float stereo at 48 kHz. The file is written through a descriptor the caller
// owns (an OutputFile's temporary file), so the caller decides whether it ever appears.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace gw::tool::video {

enum class Container { kMp4, kWebm };

// The container a file name asks for by its extension (.mp4, .webm; any case).
std::optional<Container> ContainerForPath(const std::string& path);

struct VideoFormat {
  Container container = Container::kMp4;
  uint32_t width = 1280;  // even
  uint32_t height = 720;  // even
  uint32_t fps = 30;
  bool audio = true;      // with a sound stream
};

// Lets the FFmpeg libraries print only their errors (not their encoders' statistics).
void QuietCodecLibraries();

class VideoEncoder {
 public:
  // Null with a message when an encoder is missing or refuses the format.
  static std::unique_ptr<VideoEncoder> Open(int fd, const VideoFormat& format, std::string* error);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One frame of width × height RGBA pixels, top row first.
  bool AddFrame(std::span<const uint8_t> rgba, std::string* error);
  // Stereo frames of sound following what came before (ignored without a sound stream).
  bool AddAudio(std::span<const float> stereo, std::string* error);
  // Flushes the encoders and completes the file.
  bool Finish(std::string* error);

  // Names of the codecs in use, like "libx264 + aac".
  std::string Describe() const;

 private:
  struct Impl;
  explicit VideoEncoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw::tool::video
