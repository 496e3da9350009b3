/*
 * Encodes RGBA frames and interleaved float stereo into H.264 with AAC in MP4, or VP9 with Opus in
 * WebM, written to a file descriptor the caller owns through AVIO callbacks. OpenFfmpegEncoder
 * checks the format, sets up the muxer, both encoders and the RGBA-to-YUV converter, and writes
 * the header. After that, AddFrame and AddAudio may be called in any order; both go through
 * EncoderImpl::Encode, which writes each ready packet with av_interleaved_write_frame. Finish
 * sends the last partial sound frame, drains both encoders, writes the trailer and reports any
 * error left on the I/O context. Nothing here closes the descriptor.
 */
#include "video_codecs_ffmpeg.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace gw::tool::video {
namespace {

// The sound stream's sample rate. The audio time base is 1/kRate, so sound timestamps count
// samples.
constexpr int kRate = 48000;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// AVIO write callback: loops until all size bytes are written and retries on EINTR. A write of
// zero bytes becomes EIO, and any other failure returns its errno as an AVERROR.
int WriteToFd(void* opaque, uint8_t* buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = write(fd, buf + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return AVERROR(n < 0 ? errno : EIO);
    done += static_cast<int>(n);
  }
  return size;
}

// AVIO seek callback on the same descriptor, with opaque pointing at EncoderImpl::fd. AVSEEK_SIZE
// measures the file by seeking to the end and then back to the current offset, so the write
// position is unchanged. Other requests go to lseek with the AVSEEK_FORCE bit removed.
int64_t SeekFd(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    const off_t here = lseek(fd, 0, SEEK_CUR);
    const off_t end = lseek(fd, 0, SEEK_END);
    if (here < 0 || end < 0 || lseek(fd, here, SEEK_SET) < 0) return AVERROR(errno);
    return end;
  }
  const off_t to = lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return to < 0 ? AVERROR(errno) : to;
}


// All encoder state, on the heap so that the address of fd passed as the AVIO opaque stays valid.
// nextVideoPts counts frames in the 1/fps time base, and nextSoundPts counts samples.
struct EncoderImpl {
  VideoFormat format;
  int fd = -1;
  AVIOContext* io = nullptr;
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  int64_t nextVideoPts = 0;
  int64_t nextSoundPts = 0;
  std::vector<float> pendingSound;  // interleaved stereo not yet a whole encoder frame
  int soundFrameSize = 1024;  // samples per encoder frame
  // Set once avformat_write_header has succeeded.
  bool headerWritten = false;

  // pb is detached before the format context is freed. io is flushed and then freed together with
  // its buffer, which this struct owns.
  ~EncoderImpl() {
    sws_freeContext(sws);
    av_frame_free(&picture);
    av_frame_free(&samples);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    if (out) {
      out->pb = nullptr;
      avformat_free_context(out);
    }
    if (io) {
      avio_flush(io);
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Sends `frame` (null: flush) and writes every packet the encoder has ready.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
    // A null frame starts the flush; AVERROR_EOF on a flush only means the encoder was already
    // flushed, so it is accepted.
    int r = avcodec_send_frame(codec, frame);
    if (r < 0 && !(frame == nullptr && r == AVERROR_EOF)) {
      *error = std::string("the ") + codec->codec->name + " encoder failed: " + AvError(r);
      return false;
    }
    while (true) {
      r = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder needs more input and EOF means it is fully drained; both end this
      // round without error.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        *error = std::string("the ") + codec->codec->name + " encoder failed: " + AvError(r);
        return false;
      }
      // Timestamps move from the codec's time base to the stream's, which the muxer may have
      // changed when it wrote the header.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      r = av_interleaved_write_frame(out, packet);
      if (r < 0) {
        *error = "cannot write the video: " + AvError(r);
        return false;
      }
    }
  }

  // Copies count stereo frames into samples in the layout the encoder was opened with: planar
  // float, interleaved float, or interleaved S16. S16 clamps to ±1 and scales by 32767,
  // truncating: 0.5 becomes 16383 and 1.5 becomes 32767.
  bool SendSoundFrame(const float* interleaved, int count, std::string* error) {
    // The encoder may still hold the previous buffer, so a fresh one is taken when needed before
    // writing.
    if (av_frame_make_writable(samples) < 0) {
      *error = "out of memory";
      return false;
    }
    samples->nb_samples = count;
    const auto fmt = static_cast<AVSampleFormat>(samples->format);
    for (int i = 0; i < count; ++i) {
      const float l = interleaved[2 * i];
      const float r = interleaved[2 * i + 1];
      if (fmt == AV_SAMPLE_FMT_FLTP) {
        reinterpret_cast<float*>(samples->data[0])[i] = l;
        reinterpret_cast<float*>(samples->data[1])[i] = r;
      } else if (fmt == AV_SAMPLE_FMT_FLT) {
        reinterpret_cast<float*>(samples->data[0])[2 * i] = l;
        reinterpret_cast<float*>(samples->data[0])[2 * i + 1] = r;
      } else {
        auto s16 = [](float v) { return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
        reinterpret_cast<int16_t*>(samples->data[0])[2 * i] = s16(l);
        reinterpret_cast<int16_t*>(samples->data[0])[2 * i + 1] = s16(r);
      }
    }
    // The timestamp is the sample count so far: frames of 1024 get 0, 1024, 2048, and so on.
    samples->pts = nextSoundPts;
    nextSoundPts += count;
    return Encode(sound, soundStream, samples, error);
  }
};

// Adapts EncoderImpl to VideoEncoder and owns it.
class FfEncoder final : public VideoEncoder {
 public:
  explicit FfEncoder(std::unique_ptr<EncoderImpl> impl) : impl_(std::move(impl)) {}
  bool AddFrame(std::span<const uint8_t> rgba, std::string* error) override;
  bool AddAudio(std::span<const float> stereo, std::string* error) override;
  bool Finish(std::string* error) override;

 private:
  std::unique_ptr<EncoderImpl> impl_;
};

}  // namespace

// Returns nullptr with a message on any failure; the EncoderImpl destructor frees what was already
// set up. Width and height must be even and at least 2, as 4:2:0 halves the chroma in both
// directions: 1920x1080 is accepted and 1921x1080 is refused.
std::unique_ptr<VideoEncoder> OpenFfmpegEncoder(int fd, const VideoFormat& format, std::string* error) {
  auto d = std::make_unique<EncoderImpl>();
  d->format = format;
  d->fd = fd;
  const bool webm = format.container == Container::kWebm;
  if (format.width < 2 || format.height < 2 || format.width % 2 || format.height % 2 || format.fps < 1) {
    *error = "the video size must be even and the frame rate at least 1";
    return nullptr;
  }
  const char* videoName = webm ? "libvpx-vp9" : "libx264";
  const char* soundName = webm ? "libopus" : "aac";
  const AVCodec* videoCodec = avcodec_find_encoder_by_name(videoName);
  const AVCodec* soundCodec = format.audio ? avcodec_find_encoder_by_name(soundName) : nullptr;
  if (!videoCodec || (format.audio && !soundCodec)) {
    *error = std::string("this system's FFmpeg has no ") + (!videoCodec ? videoName : soundName) + " encoder";
    return nullptr;
  }
  if (avformat_alloc_output_context2(&d->out, nullptr, webm ? "webm" : "mp4", nullptr) < 0 || !d->out) {
    *error = std::string("this system's FFmpeg cannot write ") + (webm ? "WebM" : "MP4");
    return nullptr;
  }
  constexpr int kBuffer = 256 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  // Write-only I/O (write flag 1, no read callback), seekable through SeekFd, with &d->fd as the
  // opaque pointer.
  d->io = buffer ? avio_alloc_context(buffer, kBuffer, 1, &d->fd, nullptr, WriteToFd, SeekFd) : nullptr;
  d->packet = av_packet_alloc();
  d->picture = av_frame_alloc();
  d->samples = av_frame_alloc();
  if (!d->io || !d->packet || !d->picture || !d->samples) {
    // io owns the buffer only once it exists, so the buffer is freed by hand only when io failed.
    if (!d->io) av_free(buffer);
    *error = "out of memory";
    return nullptr;
  }
  d->out->pb = d->io;
  d->out->flags |= AVFMT_FLAG_CUSTOM_IO;

  // Video.
  d->video = avcodec_alloc_context3(videoCodec);
  if (!d->video) {
    *error = "out of memory";
    return nullptr;
  }
  AVCodecContext* v = d->video;
  v->width = static_cast<int>(format.width);
  v->height = static_cast<int>(format.height);
  // A time base of 1/fps makes each frame's timestamp its index.
  v->time_base = AVRational{1, static_cast<int>(format.fps)};
  v->framerate = AVRational{static_cast<int>(format.fps), 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  // A keyframe at least every two seconds, capped at 250 frames: 30 fps gives 60, and 200 fps
  // gives 250.
  v->gop_size = static_cast<int>(std::min<uint32_t>(format.fps * 2, 250));
  // These tags describe limited-range BT.709, which matches the conversion set up for sws below.
  v->color_range = AVCOL_RANGE_MPEG;
  v->colorspace = AVCOL_SPC_BT709;
  v->color_primaries = AVCOL_PRI_BT709;
  v->color_trc = AVCOL_TRC_BT709;
  // Containers that keep codec setup in the header need the encoder to put it in extradata rather
  // than in the stream.
  if (d->out->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (webm) {
    // With bit_rate 0, libvpx-vp9 uses crf as constant quality instead of a target bit rate.
    // avcodec_open2 consumes the options it knows, and what is left is freed right after.
    v->bit_rate = 0;
    av_dict_set(&options, "crf", "31", 0);
    av_dict_set(&options, "deadline", "good", 0);
    av_dict_set(&options, "cpu-used", "5", 0);
    av_dict_set(&options, "row-mt", "1", 0);
  } else {
    av_dict_set(&options, "preset", "fast", 0);
    av_dict_set(&options, "crf", "20", 0);
  }
  int r = avcodec_open2(v, videoCodec, &options);
  av_dict_free(&options);
  if (r < 0) {
    *error = std::string("the ") + videoName + " encoder refuses the format: " + AvError(r);
    return nullptr;
  }
  d->videoStream = avformat_new_stream(d->out, nullptr);
  if (!d->videoStream || avcodec_parameters_from_context(d->videoStream->codecpar, v) < 0) {
    *error = "out of memory";
    return nullptr;
  }
  // Starts the stream on the codec's time base; Encode rescales in case the muxer changes it.
  d->videoStream->time_base = v->time_base;
  d->videoStream->avg_frame_rate = v->framerate;

  // One picture buffer is allocated here and reused for every frame; AddFrame makes it writable
  // each time.
  d->picture->format = v->pix_fmt;
  d->picture->width = v->width;
  d->picture->height = v->height;
  if (av_frame_get_buffer(d->picture, 0) < 0) {
    *error = "out of memory";
    return nullptr;
  }
  d->sws = sws_getContext(v->width, v->height, AV_PIX_FMT_RGBA, v->width, v->height, AV_PIX_FMT_YUV420P,
                          SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!d->sws) {
    *error = "cannot convert the frames to YUV";
    return nullptr;
  }
  // Full-range RGB to limited-range BT.709, as the stream is tagged.
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // Source range 1 (full) to destination range 0 (limited), with brightness 0 and contrast and
  // saturation 1 << 16, which is 1.0 in 16.16 fixed point.
  sws_setColorspaceDetails(d->sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

  // Sound.
  if (format.audio) {
    d->sound = avcodec_alloc_context3(soundCodec);
    if (!d->sound) {
      *error = "out of memory";
      return nullptr;
    }
    AVCodecContext* a = d->sound;
    a->sample_rate = kRate;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&a->ch_layout, &stereo);
    // 128 kb/s for Opus and 160 kb/s for AAC.
    a->bit_rate = webm ? 128000 : 160000;
    a->time_base = AVRational{1, kRate};
    // The first of the encoder's sample formats that we fill.
    a->sample_fmt = AV_SAMPLE_FMT_NONE;
    // Follows the encoder's own order of preference. A codec that lists no formats leaves NONE,
    // and is refused.
    for (const AVSampleFormat* f = soundCodec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_S16) {
        a->sample_fmt = *f;
        break;
      }
    }
    if (a->sample_fmt == AV_SAMPLE_FMT_NONE) {
      *error = std::string("the ") + soundName + " encoder takes no sample format we make";
      return nullptr;
    }
    if (d->out->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = avcodec_open2(a, soundCodec, nullptr);
    if (r < 0) {
      *error = std::string("the ") + soundName + " encoder refuses the format: " + AvError(r);
      return nullptr;
    }
    d->soundStream = avformat_new_stream(d->out, nullptr);
    if (!d->soundStream || avcodec_parameters_from_context(d->soundStream->codecpar, a) < 0) {
      *error = "out of memory";
      return nullptr;
    }
    d->soundStream->time_base = a->time_base;
    d->samples->format = a->sample_fmt;
    av_channel_layout_copy(&d->samples->ch_layout, &a->ch_layout);
    d->samples->sample_rate = kRate;
    // A frame_size of 0 means the encoder takes any size, and 1024 is used then.
    d->soundFrameSize = a->frame_size > 0 ? a->frame_size : 1024;
    d->samples->nb_samples = d->soundFrameSize;
    if (av_frame_get_buffer(d->samples, 0) < 0) {
      *error = "out of memory";
      return nullptr;
    }
  }

  // Writes the header. Packets can only be muxed after this, so it comes last.
  r = avformat_write_header(d->out, nullptr);
  if (r < 0) {
    *error = "cannot write the video: " + AvError(r);
    return nullptr;
  }
  d->headerWritten = true;
  return std::make_unique<FfEncoder>(std::move(d));
}

namespace {

// rgba must hold tightly packed rows of width × 4 bytes, with at least width × height × 4 bytes in
// all: 1280x720 needs 3686400. Bytes past that are ignored.
bool FfEncoder::AddFrame(std::span<const uint8_t> rgba, std::string* error) {
  EncoderImpl& d = *impl_;
  const size_t need = static_cast<size_t>(d.format.width) * d.format.height * 4;
  if (rgba.size() < need) {
    *error = "a frame has the wrong size";
    return false;
  }
  if (av_frame_make_writable(d.picture) < 0) {
    *error = "out of memory";
    return false;
  }
  const uint8_t* src[1] = {rgba.data()};
  const int stride[1] = {static_cast<int>(d.format.width * 4)};
  sws_scale(d.sws, src, stride, 0, static_cast<int>(d.format.height), d.picture->data, d.picture->linesize);
  d.picture->pts = d.nextVideoPts++;
  return d.Encode(d.video, d.videoStream, d.picture, error);
}

// Sound is buffered and sent only in whole encoder frames; the remainder waits for the next call
// or for Finish. Example: frames of 1024 with nothing pending, plus 2500 new frames (5000 floats),
// sends two frames and keeps 452. Without a sound stream the audio is dropped and the call
// succeeds.
bool FfEncoder::AddAudio(std::span<const float> stereo, std::string* error) {
  EncoderImpl& d = *impl_;
  if (!d.sound) return true;
  d.pendingSound.insert(d.pendingSound.end(), stereo.begin(), stereo.end());
  const size_t frameSize = static_cast<size_t>(d.soundFrameSize);
  size_t at = 0;
  while ((d.pendingSound.size() - at) / 2 >= frameSize) {
    if (!d.SendSoundFrame(d.pendingSound.data() + at, static_cast<int>(frameSize), error)) return false;
    at += frameSize * 2;
  }
  d.pendingSound.erase(d.pendingSound.begin(), d.pendingSound.begin() + static_cast<ptrdiff_t>(at));
  return true;
}

// The order matters: the last sound piece is sent, both encoders are drained, and then the trailer
// is written. Only after the final avio_flush can a failed write in WriteToFd show up in
// io->error, so that check comes last.
bool FfEncoder::Finish(std::string* error) {
  EncoderImpl& d = *impl_;
  if (d.sound && !d.pendingSound.empty()) {
    // The last piece: shorter when the encoder takes that, else filled with silence.
    const bool shortOk = (d.sound->codec->capabilities &
                          (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    // Padding with zeros fills a whole frame: 452 pending frames with a frame size of 1024 become
    // 2048 floats, of which 572 frames are silent.
    if (!shortOk) d.pendingSound.resize(static_cast<size_t>(d.soundFrameSize) * 2, 0.0f);
    if (!d.SendSoundFrame(d.pendingSound.data(), static_cast<int>(d.pendingSound.size() / 2), error)) return false;
    d.pendingSound.clear();
  }
  if (!d.Encode(d.video, d.videoStream, nullptr, error)) return false;
  if (d.sound && !d.Encode(d.sound, d.soundStream, nullptr, error)) return false;
  const int r = av_write_trailer(d.out);
  if (r < 0) {
    *error = "cannot complete the video: " + AvError(r);
    return false;
  }
  avio_flush(d.io);
  if (d.io->error < 0) {
    *error = "cannot write the video: " + AvError(d.io->error);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace gw::tool::video
