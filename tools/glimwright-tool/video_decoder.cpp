// The codec module: FFmpeg behind the tool's video export (video_codecs.h). Decoding of the
// show's music from memory, resampling, and the module's entry point; the encoder is in
// video_encoder.cpp.
#include <algorithm>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "video_codecs_ffmpeg.h"

namespace gw::tool::video {
namespace {

// The demuxers a show's music may use; nothing else is probed (some demuxers of playlists
// and references would open further files).
constexpr char kAudioFormats[] = "wav,mp3,ogg,flac";
// Upper bound on the input sample rate, used both for decoded music and by OpenFfmpegResampler;
// with kMinMusicRate, music must be between 1000 and 384000 Hz.
constexpr int kMaxInputRate = 384000;
// Music below this rate is refused (each input sample would become thousands of output
// samples); and no decoded frame may convert to more than kMaxConvertedFrames.
constexpr int kMinMusicRate = 1000;
// One conversion may yield at most 1 << 22 = 4194304 output frames; at two float channels that is
// 32 MiB added to the buffer in a single call.
constexpr int kMaxConvertedFrames = 1 << 22;
// Channel limit shared by the decoder's Convert and OpenFfmpegResampler.
constexpr int kMaxInputChannels = 8;

// A read cursor over the shared bytes; SeekMemory keeps pos within 0 to the byte count.
struct MemoryReader {
  audio::SharedBytes bytes;
  int64_t pos = 0;
};

// AVIO read callback: copies up to size bytes from pos and returns AVERROR_EOF, not 0, once
// nothing is left. Example: 100 bytes, pos 90, size 64 copies 10 bytes and moves pos to 100; the
// next call returns AVERROR_EOF.
int ReadMemory(void* opaque, uint8_t* buf, int size) {
  auto* m = static_cast<MemoryReader*>(opaque);
  const int64_t total = static_cast<int64_t>(m->bytes->size());
  const int64_t n = std::min<int64_t>(size, total - m->pos);
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(buf, m->bytes->data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return static_cast<int>(n);
}

// AVIO seek callback: AVSEEK_SIZE reports the byte count without moving, and the AVSEEK_FORCE bit
// is dropped before whence is read. A target outside 0 to the byte count gets EINVAL and leaves
// pos unchanged; seeking exactly to the end is allowed, and the next read is EOF.
int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* m = static_cast<MemoryReader*>(opaque);
  const int64_t total = static_cast<int64_t>(m->bytes->size());
  if (whence & AVSEEK_SIZE) return total;
  whence &= ~AVSEEK_FORCE;
  int64_t to = 0;
  if (whence == SEEK_SET) {
    to = offset;
  } else if (whence == SEEK_CUR) {
    to = m->pos + offset;
  } else if (whence == SEEK_END) {
    to = total + offset;
  } else {
    return AVERROR(EINVAL);
  }
  if (to < 0 || to > total) return AVERROR(EINVAL);
  m->pos = to;
  return to;
}

// Mono plays at full level on both sides, as the saver's mixer plays it (the converter's
// own habit is 3 dB less on each).
bool PrepareConverter(SwrContext* swr, int channels) {
  // The matrix must be set before swr_init, which is why both happen here. With stride 1 each row
  // holds one coefficient: the single input channel goes to left and to right at 1.0. For more
  // than one channel the converter's own mixing is kept.
  static const double kBothSides[2] = {1.0, 1.0};  // rows: left, right; one input column
  if (channels == 1 && swr_set_matrix(swr, kBothSides, 1) < 0) return false;
  return swr_init(swr) >= 0;
}

// A demuxer that asks to open another file or address is refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }


// Owns every FFmpeg object for one music file. converted holds interleaved stereo floats at
// kAudioRate, and convertedAt is the index of the first float not yet handed to Read; Fill refills
// only after all of them are taken.
struct DecoderImpl {
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Index of the chosen audio stream; packets from any other stream are dropped.
  int stream = -1;
  // The rate, channel count and sample format of the first decoded frame, fixed when the converter
  // is made; Convert refuses any later frame that differs.
  int inRate = 0;
  int inChannels = 0;
  int inFormat = -1;
  // Set once the demuxer has run dry and a null packet was sent; after that, EAGAIN from the
  // decoder ends the file.
  bool sentFlush = false;
  bool ended = false;
  std::vector<float> converted;
  size_t convertedAt = 0;

  // Each free function takes the address of its pointer, so a partly opened decoder is torn down
  // the same way. The format context was opened with AVFMT_FLAG_CUSTOM_IO, so io is freed here,
  // and its buffer first because avio_context_free leaves it.
  ~DecoderImpl() {
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Converts one decoded frame; false when its format differs from the first (the file
  // ends there) or cannot be converted.
  bool Convert(const AVFrame* f) {
    // The first frame decides the converter; the rate and channel limits are checked only then,
    // and later frames only have to match it.
    const int channels = f->ch_layout.nb_channels;
    if (swr == nullptr) {
      if (f->sample_rate < kMinMusicRate || f->sample_rate > kMaxInputRate || channels < 1 ||
          channels > kMaxInputChannels)
        return false;
      AVChannelLayout in{};
      // An unspecified or invalid layout is replaced by the default layout for that channel count,
      // so swr gets a usable description.
      if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0) {
        av_channel_layout_default(&in, channels);
      } else if (av_channel_layout_copy(&in, &f->ch_layout) < 0) {
        return false;
      }
      AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
      // Converts from the frame's own format and rate to interleaved float stereo at kAudioRate.
      const int made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, kAudioRate, &in,
                                           static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
      av_channel_layout_uninit(&in);
      if (made < 0 || !PrepareConverter(swr, channels)) return false;
      inRate = f->sample_rate;
      inChannels = channels;
      inFormat = f->format;
    } else if (f->sample_rate != inRate || channels != inChannels || f->format != inFormat) {
      return false;
    }
    // extended_data is passed because planar audio with many channels keeps its plane pointers
    // there.
    return Drain(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  }

  // Appends whatever swr produces. A null input with count 0 flushes the converter's delayed tail.
  // The vector grows by the upper bound from swr_get_out_samples and then shrinks to what was
  // made: room 1200 and got 1176 leaves 1176 new frames.
  bool Drain(const uint8_t** in, int count) {
    const int room = swr_get_out_samples(swr, count);
    if (room < 0 || room > kMaxConvertedFrames) return false;
    if (room == 0) return true;
    const size_t at = converted.size();
    converted.resize(at + static_cast<size_t>(room) * kAudioChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(converted.data() + at);
    const int got = swr_convert(swr, &out, room, in, count);
    if (got < 0) {
      converted.resize(at);
      return false;
    }
    converted.resize(at + static_cast<size_t>(got) * kAudioChannels);
    return true;
  }

  // Decodes until some converted samples are waiting or the file has ended.
  void Fill() {
    // The order is receive first, then read a packet, so every frame the decoder already holds is
    // taken before more input is sent. A failed Convert ends the file at that frame.
    while (!ended && convertedAt >= converted.size()) {
      converted.clear();
      convertedAt = 0;
      const int r = avcodec_receive_frame(codec, frame);
      if (r == 0) {
        const bool ok = Convert(frame);
        av_frame_unref(frame);
        if (!ok) ended = true;
        continue;
      }
      if (r == AVERROR_EOF) {
        // At decoder EOF, the converter's buffered samples are drained so the end of the music is
        // kept.
        if (swr) Drain(nullptr, 0);
        ended = true;
        continue;
      }
      if (r != AVERROR(EAGAIN)) {
        ended = true;
        continue;
      }
      if (sentFlush) {
        ended = true;
        continue;
      }
      // A read error or the end of the input sends a null packet, which tells the decoder to give
      // out what it still holds.
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        avcodec_send_packet(codec, nullptr);
        sentFlush = true;
        continue;
      }
      if (packet->stream_index == stream) {
        // A packet the decoder refuses is passed over (a damaged frame inside a file).
        avcodec_send_packet(codec, packet);
      }
      // Packets of every stream are unreferenced, including those not sent to the decoder.
      av_packet_unref(packet);
    }
  }
};

// Adapts DecoderImpl to AudioFileDecoder and owns it.
class FfDecoder final : public AudioFileDecoder {
 public:
  explicit FfDecoder(std::unique_ptr<DecoderImpl> impl) : impl_(std::move(impl)) {}
  size_t Read(size_t frames, std::vector<float>* out) override;

 private:
  std::unique_ptr<DecoderImpl> impl_;
};

// Appends up to frames stereo frames to out and returns how many it added; fewer than asked means
// the file has ended. Example: asking for 1000 with 600 waiting takes 600, then Fill decodes on
// and the remaining 400 come from the next batch.
size_t FfDecoder::Read(size_t frames, std::vector<float>* out) {
  size_t done = 0;
  DecoderImpl& d = *impl_;
  while (done < frames) {
    d.Fill();
    const size_t available = (d.converted.size() - d.convertedAt) / kAudioChannels;
    if (available == 0) break;
    const size_t take = std::min(available, frames - done);
    out->insert(out->end(), d.converted.begin() + static_cast<ptrdiff_t>(d.convertedAt),
                d.converted.begin() + static_cast<ptrdiff_t>(d.convertedAt + take * kAudioChannels));
    d.convertedAt += take * kAudioChannels;
    done += take;
  }
  return done;
}

// Converts interleaved float input with channels_ channels at the rate it was opened with into
// interleaved int16 stereo at kAudioRate, appended to out. An empty input passes a null source,
// which flushes the converter.
class FfResampler final : public Resampler {
 public:
  explicit FfResampler(SwrContext* swr) : swr_(swr) {}
  ~FfResampler() override { swr_free(&swr_); }
  bool Convert(std::span<const float> in, std::vector<int16_t>* out) override {
    // Counts whole input frames; floats left over after the last whole frame are not converted.
    const int count = static_cast<int>(in.size() / static_cast<size_t>(channels_));
    const int room = swr_get_out_samples(swr_, count);
    if (room < 0 || room > kMaxConvertedFrames) return false;
    const size_t at = out->size();
    out->resize(at + static_cast<size_t>(room) * kAudioChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out->data() + at);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
    const int got = swr_convert(swr_, &dst, room, count ? &src : nullptr, count);
    if (got < 0) {
      out->resize(at);
      return false;
    }
    out->resize(at + static_cast<size_t>(got) * kAudioChannels);
    return true;
  }
  // Set by OpenFfmpegResampler right after construction; it must match the layout the converter
  // was built with.
  int channels_ = 1;

 private:
  SwrContext* swr_;
};

}  // namespace

// Returns nullptr if the arguments are out of range or the converter cannot be made. The
// SwrContext is freed here on failure because FfResampler does not own it yet.
std::unique_ptr<Resampler> OpenFfmpegResampler(int channels, int rate) {
  if (channels < 1 || channels > kMaxInputChannels || rate < 1 || rate > kMaxInputRate) return nullptr;
  AVChannelLayout in{};
  av_channel_layout_default(&in, channels);
  AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  const int made =
      swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, kAudioRate, &in, AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  if (made < 0 || !PrepareConverter(swr, channels)) {
    swr_free(&swr);
    return nullptr;
  }
  auto r = std::make_unique<FfResampler>(swr);
  r->channels_ = channels;
  return r;
}

// Opens a music file held in memory and fails with a short message at any step. Each early return
// lets the DecoderImpl destructor free what was already made; the one exception is the buffer,
// which is freed by hand until io owns it.
std::unique_ptr<AudioFileDecoder> OpenFfmpegDecoder(audio::SharedBytes bytes, std::string* error) {
  if (!bytes || bytes->empty()) {
    *error = "no bytes";
    return nullptr;
  }
  auto d = std::make_unique<DecoderImpl>();
  d->reader.bytes = std::move(bytes);
  constexpr int kBuffer = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  if (!buffer) {
    *error = "out of memory";
    return nullptr;
  }
  // Read-only I/O (write flag 0, no write callback). The opaque pointer is &d->reader, whose
  // address stays fixed because DecoderImpl lives on the heap and only its unique_ptr moves.
  d->io = avio_alloc_context(buffer, kBuffer, 0, &d->reader, ReadMemory, nullptr, SeekMemory);
  if (!d->io) {
    av_free(buffer);
    *error = "out of memory";
    return nullptr;
  }
  d->format = avformat_alloc_context();
  if (!d->format) {
    *error = "out of memory";
    return nullptr;
  }
  d->format->pb = d->io;
  // Custom I/O keeps the context from closing io. The refusing io_open and the two whitelists
  // limit probing to the listed demuxers and stop any other file or protocol from being opened.
  d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  d->format->io_open = RefuseOpen;
  d->format->format_whitelist = av_strdup(kAudioFormats);
  d->format->protocol_whitelist = av_strdup("none");
  if (avformat_open_input(&d->format, nullptr, nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    d->format = nullptr;
    *error = "not a WAV, MP3, Ogg or FLAC file";
    return nullptr;
  }
  if (avformat_find_stream_info(d->format, nullptr) < 0) {
    *error = "no stream information";
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (d->stream < 0 || codec == nullptr) {
    *error = "no audio stream that can be decoded";
    return nullptr;
  }
  // Other streams are discarded so the demuxer skips their packets; Fill still filters by index.
  for (unsigned i = 0; i < d->format->nb_streams; ++i) {
    if (static_cast<int>(i) != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;
  }
  d->codec = avcodec_alloc_context3(codec);
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  if (!d->codec || !d->packet || !d->frame) {
    *error = "out of memory";
    return nullptr;
  }
  if (avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar) < 0 ||
      avcodec_open2(d->codec, codec, nullptr) < 0) {
    *error = "the audio decoder cannot be opened";
    return nullptr;
  }
  return std::make_unique<FfDecoder>(std::move(d));
}


namespace {

// Implements the Codecs interface by forwarding to the Open functions above; Quiet lowers FFmpeg's
// log level so that only errors are printed.
class FfmpegCodecs final : public Codecs {
 public:
  std::unique_ptr<VideoEncoder> OpenEncoder(int fd, const VideoFormat& format, std::string* error) override {
    return OpenFfmpegEncoder(fd, format, error);
  }
  std::unique_ptr<AudioFileDecoder> OpenDecoder(audio::SharedBytes bytes, std::string* error) override {
    return OpenFfmpegDecoder(std::move(bytes), error);
  }
  std::unique_ptr<Resampler> OpenResampler(int channels, int rate) override {
    return OpenFfmpegResampler(channels, rate);
  }
  void Quiet() override { av_log_set_level(AV_LOG_ERROR); }
};

}  // namespace

}  // namespace gw::tool::video

// C linkage and default visibility give an unmangled, exported symbol. It returns one
// function-local static that lives until the process exits.
extern "C" __attribute__((visibility("default"))) gw::tool::video::Codecs* GwVideoCodecs() {
  static gw::tool::video::FfmpegCodecs codecs;
  return &codecs;
}
