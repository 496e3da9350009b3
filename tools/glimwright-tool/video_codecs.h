#pragma once
// The codecs behind `render --video`, as the tool sees them: a video encoder, an audio file
// decoder and a resampler. They live in a module of their own (libgw_video_codecs.so, on the
// system's FFmpeg libraries) that is loaded only when a video is made, so that the tool's
// other commands neither load FFmpeg and its many codec libraries nor need their memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace gw::tool::video {

inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioChannels = 2;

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

// Frames as RGBA rows from the top, converted to 4:2:0 YUV (BT.709, limited range), and
// sound as interleaved float stereo at kAudioRate: H.264 (libx264) with AAC in MP4, or VP9
// (libvpx) with Opus in WebM. The file is written through a descriptor the caller owns (an
// OutputFile's temporary file), so the caller decides whether it ever appears.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // One frame of width × height RGBA pixels, top row first.
  virtual bool AddFrame(std::span<const uint8_t> rgba, std::string* error) = 0;
  // Stereo frames of sound following what came before (ignored without a sound stream).
  virtual bool AddAudio(std::span<const float> stereo, std::string* error) = 0;
  // Flushes the encoders and completes the file.
  virtual bool Finish(std::string* error) = 0;
};

// An audio file held in memory (WAV, MP3, Ogg or FLAC; nothing else is probed), decoded piece
// by piece to float stereo at kAudioRate. Nothing outside the bytes is ever opened.
class AudioFileDecoder {
 public:
  virtual ~AudioFileDecoder() = default;
  // Appends up to `frames` stereo frames to `out`; fewer (0) only at the end of the file or
  // at a fault that ends it.
  virtual size_t Read(size_t frames, std::vector<float>* out) = 0;
};

// Interleaved float samples of 1 to 8 channels at some rate to 16-bit stereo at kAudioRate
// (mono on both sides at full level).
class Resampler {
 public:
  virtual ~Resampler() = default;
  // Appends what `in` (whole frames) gives; an empty `in` flushes the converter's tail.
  virtual bool Convert(std::span<const float> in, std::vector<int16_t>* out) = 0;
};

class Codecs {
 public:
  virtual ~Codecs() = default;
  // Null with a message when an encoder is missing or refuses the format.
  virtual std::unique_ptr<VideoEncoder> OpenEncoder(int fd, const VideoFormat& format, std::string* error) = 0;
  // Null with a message when the bytes are no audio the decoder reads.
  virtual std::unique_ptr<AudioFileDecoder> OpenDecoder(audio::SharedBytes bytes, std::string* error) = 0;
  // Null when the rate (1 to 384000) or channel count (1 to 8) cannot be converted.
  virtual std::unique_ptr<Resampler> OpenResampler(int channels, int rate) = 0;
  // Lets the libraries print only their errors (not their encoders' statistics).
  virtual void Quiet() = 0;
};

// The codec module, loaded on first use from beside the tool, else from
// ../lib/glimwright/codecs/ from the tool's folder, else from its installed path. Null with a
// message when it cannot be loaded.
Codecs* LoadCodecs(std::string* error);
// Loads the module from `path` (tests and benchmarks, whose executables stand elsewhere).
Codecs* LoadCodecsFrom(const std::string& path, std::string* error);

// The module's entry point, by this name.
inline constexpr char kCodecsEntry[] = "GwVideoCodecs";
inline constexpr char kCodecsModule[] = "libgw_video_codecs.so";

}  // namespace gw::tool::video
