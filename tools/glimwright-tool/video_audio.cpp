#include "video_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "base/ds_string.h"
#include "platform/audio/mp3_decoder.h"
#include "platform/audio/volume.h"
#include "platform/audio/wav_reader.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_show_light.h"

namespace gw::tool::video {
namespace {

// The demuxers a show's music may use; nothing else is probed (some demuxers of playlists
// and references would open further files).
constexpr char kAudioFormats[] = "wav,mp3,ogg,flac";
constexpr int kMaxInputRate = 384000;
constexpr int kMaxInputChannels = 8;

struct MemoryReader {
  audio::SharedBytes bytes;
  int64_t pos = 0;
};

int ReadMemory(void* opaque, uint8_t* buf, int size) {
  auto* m = static_cast<MemoryReader*>(opaque);
  const int64_t total = static_cast<int64_t>(m->bytes->size());
  const int64_t n = std::min<int64_t>(size, total - m->pos);
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(buf, m->bytes->data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return static_cast<int>(n);
}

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
  static const double kBothSides[2] = {1.0, 1.0};  // rows: left, right; one input column
  if (channels == 1 && swr_set_matrix(swr, kBothSides, 1) < 0) return false;
  return swr_init(swr) >= 0;
}

// A demuxer that asks to open another file or address is refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

struct AudioFileDecoder::Impl {
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  int inRate = 0;
  int inChannels = 0;
  int inFormat = -1;
  bool sentFlush = false;
  bool ended = false;
  std::vector<float> converted;
  size_t convertedAt = 0;

  ~Impl() {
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
    const int channels = f->ch_layout.nb_channels;
    if (swr == nullptr) {
      if (f->sample_rate < 1 || f->sample_rate > kMaxInputRate || channels < 1 || channels > kMaxInputChannels)
        return false;
      AVChannelLayout in{};
      if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0) {
        av_channel_layout_default(&in, channels);
      } else if (av_channel_layout_copy(&in, &f->ch_layout) < 0) {
        return false;
      }
      AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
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
    return Drain(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  }

  bool Drain(const uint8_t** in, int count) {
    const int room = swr_get_out_samples(swr, count);
    if (room < 0) return false;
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
      av_packet_unref(packet);
    }
  }
};

AudioFileDecoder::AudioFileDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioFileDecoder::~AudioFileDecoder() = default;

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::Open(audio::SharedBytes bytes, std::string* error) {
  if (!bytes || bytes->empty()) {
    *error = "no bytes";
    return nullptr;
  }
  auto d = std::make_unique<Impl>();
  d->reader.bytes = std::move(bytes);
  constexpr int kBuffer = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  if (!buffer) {
    *error = "out of memory";
    return nullptr;
  }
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
  return std::unique_ptr<AudioFileDecoder>(new AudioFileDecoder(std::move(d)));
}

size_t AudioFileDecoder::Read(size_t frames, std::vector<float>* out) {
  size_t done = 0;
  Impl& d = *impl_;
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

bool ConvertToStereo(const audio::WavSound& wav, size_t maxFrames, std::vector<int16_t>* out) {
  const audio::WavFormat& f = wav.format;
  const int channels = f.channels;
  if (channels < 1 || channels > kMaxInputChannels || f.sampleRate < 1 || f.sampleRate > kMaxInputRate) return false;
  const size_t frames = wav.FrameCount();
  const size_t bytesPer = f.blockAlign / static_cast<size_t>(channels);
  const size_t need = f.sampleType == audio::SampleType::kU8    ? 1
                      : f.sampleType == audio::SampleType::kS16 ? 2
                      : f.sampleType == audio::SampleType::kS24 ? 3
                                                                : 4;
  if (bytesPer < need) return false;
  AVChannelLayout in{};
  av_channel_layout_default(&in, channels);
  AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  const int made = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, kAudioRate, &in, AV_SAMPLE_FMT_FLT,
                                       static_cast<int>(f.sampleRate), 0, nullptr);
  av_channel_layout_uninit(&in);
  if (made < 0 || !PrepareConverter(swr, channels)) {
    swr_free(&swr);
    return false;
  }
  // In pieces, so that only a piece of float samples is ever held besides the result.
  constexpr size_t kPiece = 16384;
  std::vector<float> floats;
  bool ok = true;
  size_t produced = 0;
  for (size_t start = 0; ok && start <= frames && produced < maxFrames; start += kPiece) {
    const size_t count = start < frames ? std::min(kPiece, frames - start) : 0;
    floats.resize(count * static_cast<size_t>(channels));
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* frame = wav.data.data() + (start + i) * f.blockAlign;
      for (int c = 0; c < channels; ++c) {
        const uint8_t* s = frame + static_cast<size_t>(c) * bytesPer;
        float v = 0.0f;
        switch (f.sampleType) {
          case audio::SampleType::kU8: v = (static_cast<float>(s[0]) - 128.0f) / 128.0f; break;
          case audio::SampleType::kS16: {
            int16_t x;
            std::memcpy(&x, s, 2);
            v = static_cast<float>(x) / 32768.0f;
            break;
          }
          case audio::SampleType::kS24: {
            const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                                                   static_cast<uint32_t>(s[2]) << 24) >> 8;
            v = static_cast<float>(x) / 8388608.0f;
            break;
          }
          case audio::SampleType::kS32: {
            int32_t x;
            std::memcpy(&x, s, 4);
            v = static_cast<float>(static_cast<double>(x) / 2147483648.0);
            break;
          }
          case audio::SampleType::kF32: {
            std::memcpy(&v, s, 4);
            if (!std::isfinite(v)) v = 0.0f;
            v = std::clamp(v, -1.0f, 1.0f);
            break;
          }
        }
        floats[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
      }
    }
    const int room = swr_get_out_samples(swr, static_cast<int>(count));
    if (room < 0) {
      ok = false;
      break;
    }
    const size_t at = out->size();
    out->resize(at + static_cast<size_t>(room) * kAudioChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out->data() + at);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(floats.data());
    const int got = swr_convert(swr, &dst, room, count ? &src : nullptr, static_cast<int>(count));
    if (got < 0) {
      out->resize(at);
      ok = false;
      break;
    }
    out->resize(at + static_cast<size_t>(got) * kAudioChannels);
    produced += static_cast<size_t>(got);
    if (count == 0) break;  // the converter's tail is out
  }
  swr_free(&swr);
  if (out->size() > maxFrames * kAudioChannels) out->resize(maxFrames * kAudioChannels);
  return ok;
}

// ---- music ----

MusicTrack::MusicTrack(std::vector<sound::AudioSource> files) {
  for (auto& f : files) {
    if (f.playable()) files_.push_back(Entry{std::move(f), {}, false});
  }
}

MusicTrack::~MusicTrack() = default;

bool MusicTrack::OpenCurrent() {
  Entry& e = files_[index_];
  pending_.clear();
  pendingAt_ = 0;
  cachePos_ = 0;
  fileFrames_ = 0;
  caching_ = false;
  playingCache_ = e.cached;
  decoder_.reset();
  if (e.cached) return !e.cache.empty();
  audio::SharedBytes bytes = e.source.bytes;
  if (!e.source.storedFile.empty()) {
    bytes = std::make_shared<const std::vector<uint8_t>>(sound::ReadStoredFile(e.source.storedFile));
  }
  std::string why;
  decoder_ = AudioFileDecoder::Open(bytes, &why);
  if (!decoder_) {
    // Never decodable: remembered as a file without sound.
    e.cached = true;
    return false;
  }
  caching_ = true;
  return true;
}

void MusicTrack::Advance() {
  decoder_.reset();
  index_ = (index_ + 1) % files_.size();
}

void MusicTrack::MixInto(std::span<float> out, float gain) {
  if (files_.empty() || silentFiles_ > files_.size()) return;
  size_t done = 0;
  const size_t frames = out.size() / kAudioChannels;
  bool opened = decoder_ != nullptr || playingCache_;
  while (done < frames) {
    if (!opened) {
      if (!OpenCurrent()) {
        if (++silentFiles_ > files_.size()) return;  // a whole pass without sound
        Advance();
        continue;
      }
      opened = true;
    }
    Entry& e = files_[index_];
    const float* src = nullptr;
    size_t take = 0;
    if (playingCache_) {
      take = std::min(frames - done, e.cache.size() / kAudioChannels - cachePos_);
      src = e.cache.data() + cachePos_ * kAudioChannels;
      cachePos_ += take;
    } else {
      if (pendingAt_ >= pending_.size()) {
        pending_.clear();
        pendingAt_ = 0;
        decoder_->Read(4096, &pending_);
        if (caching_) {
          const size_t limit = static_cast<size_t>(kMusicCacheSeconds * kAudioRate) * kAudioChannels;
          if (e.cache.size() + pending_.size() <= limit &&
              cacheBytes_ + pending_.size() * sizeof(float) <= kMaxMusicCacheBytes) {
            e.cache.insert(e.cache.end(), pending_.begin(), pending_.end());
            cacheBytes_ += pending_.size() * sizeof(float);
          } else {
            cacheBytes_ -= e.cache.size() * sizeof(float);
            std::vector<float>().swap(e.cache);
            caching_ = false;
          }
        }
      }
      take = std::min(frames - done, (pending_.size() - pendingAt_) / kAudioChannels);
      src = pending_.data() + pendingAt_;
      pendingAt_ += take * kAudioChannels;
    }
    if (take == 0) {
      // The file has ended: the next one (or this one again) follows.
      if (!playingCache_ && caching_) e.cached = true;
      silentFiles_ = fileFrames_ > 0 ? 0 : silentFiles_ + 1;
      if (silentFiles_ > files_.size()) return;
      playingCache_ = false;
      opened = false;
      Advance();
      continue;
    }
    float* dst = out.data() + done * kAudioChannels;
    for (size_t i = 0; i < take * kAudioChannels; ++i) dst[i] += src[i] * gain;
    done += take;
    fileFrames_ += take;
  }
}

// ---- sound objects ----

class OfflineSoundOutput::Channel final : public audio::SoundChannel {
 public:
  Channel(OfflineSoundOutput& owner, std::vector<int16_t> samples, bool followsMaster)
      : owner_(owner), samples_(std::move(samples)), followsMaster_(followsMaster) {}
  ~Channel() override { owner_.held_ -= samples_.size() * sizeof(int16_t); }

  void SetLevel(int level) override { level_ = level; }
  void SetPan(int pan) override { pan_ = pan; }
  bool Play(bool loop) override {
    position_ = 0;
    loop_ = loop;
    playing_ = !samples_.empty();
    return playing_;
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  bool IsLooping() const override { return playing_ && loop_; }
  double DurationSeconds() const override {
    return static_cast<double>(samples_.size() / kAudioChannels) / kAudioRate;
  }

  void MixInto(std::span<float> out, int master) {
    if (!playing_) return;
    double gain = audio::GainFromLevel(level_);
    if (followsMaster_ || master <= audio::kSilence) gain *= audio::GainFromLevel(master);
    const audio::PanGains pan = audio::PanFromLevel(pan_);
    const float left = static_cast<float>(gain * pan.left / 255.0 / 32768.0);
    const float right = static_cast<float>(gain * pan.right / 255.0 / 32768.0);
    const size_t frames = out.size() / kAudioChannels;
    const size_t length = samples_.size() / kAudioChannels;
    size_t done = 0;
    while (done < frames && playing_) {
      if (position_ >= length) {
        if (!loop_) {
          playing_ = false;
          break;
        }
        position_ = 0;
      }
      const size_t take = std::min(frames - done, length - position_);
      const int16_t* src = samples_.data() + position_ * kAudioChannels;
      float* dst = out.data() + done * kAudioChannels;
      for (size_t i = 0; i < take; ++i) {
        dst[2 * i] += static_cast<float>(src[2 * i]) * left;
        dst[2 * i + 1] += static_cast<float>(src[2 * i + 1]) * right;
      }
      position_ += take;
      done += take;
    }
    if (position_ >= length && !loop_) playing_ = false;
  }

 private:
  OfflineSoundOutput& owner_;
  std::vector<int16_t> samples_;
  bool followsMaster_;
  int level_ = 0;
  int pan_ = 0;
  size_t position_ = 0;
  bool loop_ = false;
  bool playing_ = false;
};

OfflineSoundOutput::OfflineSoundOutput() = default;

OfflineSoundOutput::~OfflineSoundOutput() = default;

void OfflineSoundOutput::Stop() {
  for (auto& w : channels_) {
    if (auto c = w.lock()) c->Stop();
  }
}

std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::Make(std::vector<int16_t> samples, bool followsMaster) {
  held_ += samples.size() * sizeof(int16_t);
  auto channel = std::make_shared<Channel>(*this, std::move(samples), followsMaster);
  // Channels gone with their sounds are forgotten.
  channels_.erase(std::remove_if(channels_.begin(), channels_.end(), [](const auto& w) { return w.expired(); }),
                  channels_.end());
  channels_.push_back(channel);
  return channel;
}

std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::CreateChannel(const audio::WavSound& wav) {
  if (held_ >= kMaxOfflineSoundBytes) return nullptr;
  const size_t room = (kMaxOfflineSoundBytes - held_) / (sizeof(int16_t) * kAudioChannels);
  std::vector<int16_t> samples;
  if (!ConvertToStereo(wav, room, &samples)) return nullptr;
  return Make(std::move(samples), true);
}

std::shared_ptr<audio::SoundChannel> OfflineSoundOutput::CreateCompressedChannel(std::span<const uint8_t> bytes,
                                                                                 std::string_view) {
  if (bytes.empty() || bytes.size() > audio::kMaxCompressedBytes || held_ >= kMaxOfflineSoundBytes) return nullptr;
  // The saver's own decoders, so that a sound plays in the video as it plays on screen: a
  // WAV (whatever its name says), else MPEG audio.
  audio::WavResult wav = audio::ReadWav(bytes);
  audio::Mp3Result mp3;
  if (!wav) {
    mp3 = audio::DecodeMp3(bytes, audio::kMaxSoundBytes);
    if (!mp3) return nullptr;
    audio::WavFormat& f = wav.sound.format;
    f.formatTag = 1;
    f.channels = mp3.sound.channels;
    f.sampleRate = mp3.sound.sampleRate;
    f.blockAlign = static_cast<uint16_t>(2 * f.channels);
    f.avgBytesPerSec = f.sampleRate * f.blockAlign;
    f.bitsPerSample = 16;
    f.sampleType = audio::SampleType::kS16;
    wav.sound.data = mp3.sound.pcm;
  }
  const size_t room = (kMaxOfflineSoundBytes - held_) / (sizeof(int16_t) * kAudioChannels);
  std::vector<int16_t> samples;
  if (!ConvertToStereo(wav.sound, room, &samples)) return nullptr;
  return Make(std::move(samples), false);
}

void OfflineSoundOutput::MixInto(std::span<float> out) {
  for (auto& w : channels_) {
    if (auto c = w.lock()) c->MixInto(out, master_);
  }
}

std::vector<sound::AudioSource> MusicOf(const DS_SlideShow_Light& show) {
  std::vector<sound::AudioSource> files;
  for (const auto& file : show.audioFiles) {
    if (!file) continue;
    const std::u16string& name = file->data.name.empty() ? file->fileName : file->data.name;
    files.push_back(sound::PrepareAudioFile(gw::ToUtf8(name), file->data.bytes));
  }
  return files;
}

}  // namespace gw::tool::video
