#pragma once
// Inside the codec module: the FFmpeg implementations of video_codecs.h.
#include "video_codecs.h"

namespace gw::tool::video {

std::unique_ptr<VideoEncoder> OpenFfmpegEncoder(int fd, const VideoFormat& format, std::string* error);
std::unique_ptr<AudioFileDecoder> OpenFfmpegDecoder(audio::SharedBytes bytes, std::string* error);
std::unique_ptr<Resampler> OpenFfmpegResampler(int channels, int rate);

}  // namespace gw::tool::video
