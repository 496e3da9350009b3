// `render --video`: small shows exported to MP4 and WebM by the tool run as a process, and the
// files decoded back with FFmpeg: codecs, size, frame count, a frame's pixels against the
// same time drawn by the render unit, the music and the slides' sounds where they belong.
// Also the music mix in process, a stopped export, and refused options. Frames are written
// to <build>/tool_video/<name>.png for a look.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "doc/base64.h"
#include "render_show.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "support/frames.h"
#include "support/render_device.h"
#include "tools/show_builder.h"
#include "video_audio.h"
#include "video_export.h"

extern char** environ;

namespace {

using tooltest::Bytes;
using tooltest::json;
using tooltest::ScratchDir;

constexpr uint32_t kRed = 0xFFE02020u;
constexpr uint32_t kBlue = 0xFF2040E0u;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A WAV of a sine tone: 16-bit PCM, `channels` channels, at `rate`.
Bytes ToneWav(double hz, double seconds, uint32_t rate, uint16_t channels, double amplitude = 0.5) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * channels * 2;
  Bytes b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  b.reserve(44 + dataBytes);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  tag("data");
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    for (uint16_t c = 0; c < channels; ++c) u16(static_cast<uint16_t>(v));
  }
  return b;
}

json AudioFile(const std::string& name, const Bytes& bytes) {
  return {{"class", "DS_AudioFile"},
          {"version", 1},
          {"fileName", name},
          {"data", {{"name", name}, {"size", bytes.size()}, {"data", gw::Base64Encode(bytes.data(), bytes.size())}}}};
}

// A WAV sound object playing the resource (path, number), repeating while its slide shows.
json WavSound(const std::string& path, int64_t number) {
  const json timeline = {{"class", "DS_TimeLineControl"}, {"version", 1}, {"mode", 0}, {"fadeStyle", 0},
                         {"hiddenDuration", {{"min", 0}, {"max", 0}}}, {"visibleDuration", {{"min", 100}, {"max", 100}}},
                         {"fadeIn", 0}, {"fadeOut", 0}, {"envelopes", json::array()}};
  return {{"class", "DS_WAV_Constructor"},
          {"version", 1},
          {"link", tooltest::Key(path, number)},
          {"sound",
           {{"class", "DS_Sound_Ctrl"},
            {"version", 3},
            {"volume", 100},
            {"balance", 50},
            {"object", {{"class", "DS_ABObj_Constructor"}, {"version", 3}, {"timeline", timeline}}}}}};
}

// Two slides, red then blue, each 0.25 s fade-in, 0.5 s shown, 0.25 s fade-out: one pass is
// 0.75 + 1.0 = 1.75 s. With `music`, a 440 Hz tone file at 22 050 Hz mono plays behind it;
// with `slideSound`, the blue slide carries an 880 Hz WAV sound object.
Bytes TwoSlideShow(const ScratchDir& dir, bool music, bool slideSound) {
  json files = json::array({tooltest::EmbeddedPicture("C:\\red.png", 1, tooltest::SolidPng(32, 18, kRed)),
                            tooltest::EmbeddedPicture("C:\\blue.png", 2, tooltest::SolidPng(32, 18, kBlue))});
  json blue = tooltest::Slide(tooltest::Key("C:\\blue.png", 2), tooltest::Key("C:\\blue.png", 2), 0.25, 0.5, 0.25);
  if (slideSound) {
    files.push_back(tooltest::EmbeddedPicture("C:\\beep.wav", 3, ToneWav(880, 0.5, 44100, 2)));
    blue["sounds"] = json::array({WavSound("C:\\beep.wav", 3)});
  }
  json slides = json::array(
      {tooltest::Slide(tooltest::Key("C:\\red.png", 1), tooltest::Key("C:\\red.png", 1), 0.25, 0.5, 0.25), blue});
  json show = tooltest::Show(slides, files);
  if (music) show["root"]["audioFiles"] = json::array({AudioFile("C:\\music\\tone.wav", ToneWav(440, 1.0, 22050, 1))});
  return tooltest::CompileShow(show, dir, "two.show");
}

// ---- reading a video back ----

struct Decoded {
  std::string videoCodec, audioCodec;
  int width = 0, height = 0;
  std::vector<gw::gfx::Pixels> frames;  // RGBA
  std::vector<float> audio;             // stereo, 48 kHz, from the stream's start
  int audioRate = 0;
};

gw::gfx::Pixels ToRgba(const AVFrame* f) {
  gw::gfx::Pixels p;
  p.width = static_cast<uint32_t>(f->width);
  p.height = static_cast<uint32_t>(f->height);
  p.rgba.resize(size_t{p.width} * p.height * 4);
  SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                   AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  uint8_t* dst[1] = {p.rgba.data()};
  const int stride[1] = {static_cast<int>(p.width * 4)};
  sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
  sws_freeContext(sws);
  return p;
}

bool DecodeVideo(const std::string& path, Decoded* out) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
  avformat_find_stream_info(fmt, nullptr);
  AVCodecContext* ctx[2] = {nullptr, nullptr};
  int index[2] = {-1, -1};
  for (int kind = 0; kind < 2; ++kind) {
    const AVCodec* codec = nullptr;
    index[kind] = av_find_best_stream(fmt, kind == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index[kind] < 0) continue;
    ctx[kind] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx[kind], fmt->streams[index[kind]]->codecpar);
    avcodec_open2(ctx[kind], codec, nullptr);
    (kind == 0 ? out->videoCodec : out->audioCodec) = codec->name;
  }
  if (ctx[0]) {
    out->width = ctx[0]->width;
    out->height = ctx[0]->height;
  }
  SwrContext* swr = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int kind) {
    while (avcodec_receive_frame(ctx[kind], frame) == 0) {
      if (kind == 0) {
        out->frames.push_back(ToRgba(frame));
      } else {
        if (!swr) {
          AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
          swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 48000, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
          swr_init(swr);
          out->audioRate = frame->sample_rate;
        }
        const int room = swr_get_out_samples(swr, frame->nb_samples);
        const size_t at = out->audio.size();
        out->audio.resize(at + static_cast<size_t>(room) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out->audio.data() + at);
        const int got = swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        out->audio.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fmt, packet) >= 0) {
    for (int kind = 0; kind < 2; ++kind) {
      if (ctx[kind] && packet->stream_index == index[kind]) {
        avcodec_send_packet(ctx[kind], packet);
        drain(kind);
      }
    }
    av_packet_unref(packet);
  }
  for (int kind = 0; kind < 2; ++kind) {
    if (!ctx[kind]) continue;
    avcodec_send_packet(ctx[kind], nullptr);
    drain(kind);
    avcodec_free_context(&ctx[kind]);
  }
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&fmt);
  return true;
}

// Root mean square of both channels over [from, to) seconds.
double Rms(const std::vector<float>& stereo, double from, double to) {
  const size_t a = static_cast<size_t>(from * 48000) * 2, b = std::min(stereo.size(), static_cast<size_t>(to * 48000) * 2);
  if (b <= a) return 0.0;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

// Cycles per second from the left channel's upward zero crossings over [from, to).
double Frequency(const std::vector<float>& stereo, double from, double to) {
  const size_t a = static_cast<size_t>(from * 48000), b = std::min(stereo.size() / 2, static_cast<size_t>(to * 48000));
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i) {
    if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f) ++crossings;
  }
  return crossings / (to - from);
}

// Mean absolute difference over all colour channels, and the largest.
struct Difference {
  double mean = 0.0;
  int largest = 0;
};
Difference Compare(const gw::gfx::Pixels& a, const gw::gfx::Pixels& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) return {255.0, 255};
  double sum = 0.0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    const int diff = std::abs(a.rgba[i] - b.rgba[i]);
    sum += diff;
    d.largest = std::max(d.largest, diff);
  }
  d.mean = sum / (static_cast<double>(a.rgba.size()) * 3 / 4);
  return d;
}

// The frame the render unit draws at `t` (what `render --at` writes).
gw::gfx::Pixels Reference(const Bytes& show, double t, uint32_t w, uint32_t h, uint32_t fps) {
  gw::tool::RenderSettings settings;
  settings.width = w;
  settings.height = h;
  settings.fps = fps;
  gw::gfx::Pixels kept;
  const double times[] = {t};
  std::string error;
  EXPECT_TRUE(gw::tool::RenderShowFrames(
      show, times, settings,
      [&](std::span<const size_t>, const gw::gfx::Pixels& p, std::string*) {
        kept = p;
        return true;
      },
      &error))
      << error;
  return kept;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// ---- tests ----

struct ContainerCase {
  const char* extension;
  const char* videoCodec;
  const char* audioCodec;
};

class VideoContainers : public ::testing::TestWithParam<ContainerCase> {};

// One pass of the show at 20 frames a second: 35 frames of 160 × 90 with the music tone.
TEST_P(VideoContainers, ExportDecodesBackAsTheShowPlays) {
  if (!gw::test::HeadlessDevice(16, 16)) return;
  const ContainerCase c = GetParam();
  ScratchDir dir;
  const Bytes show = TwoSlideShow(dir, true, false);
  ASSERT_FALSE(show.empty());
  const std::string out = dir.Path(std::string("two.") + c.extension);
  const tooltest::Result r =
      tooltest::RunTool({"render", dir.Path("two.show"), "--video", out, "--size", "160x90", "--fps", "20"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "show time 0 s to 1.75 s")) << r.out;
  // Not a terminal: plain progress lines, the last at 100%.
  EXPECT_TRUE(Contains(r.err, "frame 35/35 (100%)")) << r.err;
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~[] { const mode_t m = umask(0); umask(m); return m; }());

  Decoded v;
  ASSERT_TRUE(DecodeVideo(out, &v));
  EXPECT_EQ(v.videoCodec, c.videoCodec);
  EXPECT_EQ(v.audioCodec, c.audioCodec);
  EXPECT_EQ(v.width, 160);
  EXPECT_EQ(v.height, 90);
  ASSERT_EQ(v.frames.size(), 35u);

  // Frame 10 (0.5 s: red fully shown), 18 (0.9 s: blue fading in) and 25 (1.25 s: blue).
  for (int index : {10, 18, 25}) {
    const gw::gfx::Pixels want = Reference(show, index / 20.0, 160, 90, 20);
    const gw::gfx::Pixels& got = v.frames[static_cast<size_t>(index)];
    gw::test::KeepFrame(got, "tool_video", std::string(c.extension) + "_frame" + std::to_string(index));
    const Difference d = Compare(got, want);
    EXPECT_LT(d.mean, 4.0) << "frame " << index;
    EXPECT_LT(d.largest, 40) << "frame " << index;
  }

  // The 1-second tone repeats for the whole video: 440 Hz, about 0.35 RMS (0.5 peak).
  EXPECT_NEAR(static_cast<double>(v.audio.size()) / 2 / 48000, 1.75, 0.06);
  for (double from : {0.1, 0.9, 1.4}) {
    EXPECT_NEAR(Rms(v.audio, from, from + 0.25), 0.354, 0.05) << from;
    EXPECT_NEAR(Frequency(v.audio, from, from + 0.25), 440.0, 12.0) << from;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoContainers,
                         ::testing::Values(ContainerCase{"mp4", "h264", "aac"}, ContainerCase{"webm", "vp9", "opus"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// --from and --to cut the show; the blue slide's sound object sounds only while its slide
// shows (it becomes current at 0.8 s), without music.
TEST(VideoExport, FromToAndASlidesSound) {
  if (!gw::test::HeadlessDevice(16, 16)) return;
  ScratchDir dir;
  const Bytes show = TwoSlideShow(dir, false, true);
  ASSERT_FALSE(show.empty());
  const std::string out = dir.Path("cut.mp4");
  const tooltest::Result r = tooltest::RunTool(
      {"render", dir.Path("two.show"), "--video", out, "--size", "96x54", "--fps", "20", "--from", "0.25", "--to", "1.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  Decoded v;
  ASSERT_TRUE(DecodeVideo(out, &v));
  ASSERT_EQ(v.frames.size(), 25u);  // steps 5 … 29
  EXPECT_EQ(v.width, 96);
  // The file's time 0 is show time 0.25.
  const Difference d = Compare(v.frames[5], Reference(show, 0.5, 96, 54, 20));
  EXPECT_LT(d.mean, 4.0);
  EXPECT_LT(Rms(v.audio, 0.0, 0.5), 0.01);    // show time 0.25 … 0.75: the red slide, silent
  EXPECT_GT(Rms(v.audio, 0.65, 1.15), 0.25);  // show time 0.9 … 1.4: the blue slide's beep
  EXPECT_NEAR(Frequency(v.audio, 0.65, 1.15), 880.0, 20.0);
}

// The default end of a video: one pass through the slides.
TEST(VideoExport, OnePassFollowsTheSlideTiming) {
  struct Timing {
    float fadeIn, display, fadeOut;
    int hold;
  };
  struct Case {
    std::vector<Timing> slides;
    double pass;
  };
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {{{1, 10, 2, 0}}, 12.0},                                  // one slide: display and fade-out
      {{{1, 10, 2, 0}, {3, 4, 5, 0}}, 24.0},                    // the first starts fully shown
      {{{1, 10, 2, 0}, {3, 4, 5, 1}, {1, 1, 1, 0}}, 19.0},      // a holding slide ends the pass
      {{{1, 10, 2, 1}, {3, 4, 5, 0}}, 10.0},                    // ... also as the first
      {{{-5, nan, 2, 0}, {nan, -1, 1e38f, 0}, {1, 1, 1e38f, 0}}, 1e38 * 2},  // nonsense counts as 0
  };
  for (const Case& c : cases) {
    DS_SlideShow_Light show;
    for (const Timing& t : c.slides) {
      auto slide = std::make_shared<DS_SlideContainer>();
      slide->fadeIn.Set(t.fadeIn);
      slide->displayTime.Set(t.display);
      slide->fadeOut.Set(t.fadeOut);
      slide->hold.Set(t.hold);
      show.slides.push_back(slide);
    }
    EXPECT_NEAR(gw::tool::video::OnePassSeconds(show), c.pass, c.pass * 1e-6) << c.slides.size();
  }
}

// The music mix in process: files in list order and again, undecodable ones passed over.
TEST(VideoMusic, PlaysTheListInALoopPassingOverWhatDoesNotDecode) {
  using gw::tool::video::MusicTrack;
  std::string error;
  gw::tool::video::Codecs* codecs = gw::tool::video::LoadCodecsFrom(GW_CODECS_FILE, &error);
  ASSERT_NE(codecs, nullptr) << error;
  auto source = [](const Bytes& bytes) {
    return gw::sound::PrepareAudioFile("tone.wav", bytes);
  };
  std::vector<gw::sound::AudioSource> files;
  files.push_back(source(Bytes(5000, 0x41)));                    // not audio
  files.push_back(source(ToneWav(1000, 0.1, 8000, 2, 0.8)));     // 0.1 s at 8 kHz stereo
  files.push_back(source(ToneWav(250, 0.2, 48000, 1, 0.4)));     // 0.2 s at 48 kHz
  MusicTrack music(*codecs, std::move(files));
  std::vector<float> mix(size_t{48000} * 2, 0.0f);  // one second in two calls
  music.MixInto(std::span<float>(mix).first(30000), 1.0f);
  music.MixInto(std::span<float>(mix).subspan(30000), 1.0f);
  // 0 … 0.1 s the 1 kHz tone, 0.1 … 0.3 s the 250 Hz tone, then again.
  EXPECT_NEAR(Frequency(mix, 0.01, 0.09), 1000.0, 40.0);
  EXPECT_NEAR(Frequency(mix, 0.12, 0.28), 250.0, 15.0);
  EXPECT_NEAR(Frequency(mix, 0.31, 0.39), 1000.0, 40.0);
  EXPECT_NEAR(Frequency(mix, 0.62, 0.68), 1000.0, 40.0);  // the junk file is passed over again
  EXPECT_NEAR(Frequency(mix, 0.72, 0.88), 250.0, 15.0);
  EXPECT_NEAR(Rms(mix, 0.01, 0.09), 0.8 / std::sqrt(2.0), 0.05);

  // Nothing decodable: silence, at once.
  std::vector<gw::sound::AudioSource> junk;
  junk.push_back(source(Bytes(100, 0)));
  junk.push_back(source(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
  MusicTrack silent(*codecs, std::move(junk));
  std::vector<float> quiet(size_t{48000} * 2 * 60, 0.0f);
  const auto start = std::chrono::steady_clock::now();
  silent.MixInto(quiet, 1.0f);
  EXPECT_EQ(Rms(quiet, 0, 60), 0.0);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

// SIGINT or SIGTERM during an export: the process ends by the signal, the target never
// appears and no temporary file stays.
TEST(VideoExport, StoppedExportLeavesNothingBehind) {
  if (!gw::test::HeadlessDevice(16, 16)) return;
  for (int signal : {SIGINT, SIGTERM}) {
    ScratchDir dir;
    const Bytes show = TwoSlideShow(dir, true, false);
    ASSERT_FALSE(show.empty());
    const std::string videos = dir.Path("videos");
    std::filesystem::create_directory(videos);
    const std::string out = videos + "/long.webm";
    std::vector<std::string> args = {GW_TOOL_FILE, "render", dir.Path("two.show"), "--video", out, "--size",
                                     "160x90",     "--to",   "600"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, dir.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, GW_TOOL_FILE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait until the temporary file has some of the video in it.
    bool writing = false;
    for (int i = 0; i < 600 && !writing; ++i) {
      for (const std::string& name : Listing(videos)) {
        struct stat st {};
        if (stat((videos + "/" + name).c_str(), &st) == 0 && st.st_size > 0) writing = true;
      }
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(writing);
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_TRUE(Listing(videos).empty());
    const Bytes err = tooltest::ReadFile(dir.Path("err"));
    EXPECT_TRUE(Contains(std::string(err.begin(), err.end()), "was not written"));
  }
}

// Refused before anything is played: clear messages, and an existing file at the target
// stays as it was.
TEST(VideoExport, BadOptionsAreRefused) {
  ScratchDir dir;
  const Bytes show = TwoSlideShow(dir, false, false);
  ASSERT_FALSE(show.empty());
  const std::string target = dir.Path("keep.mp4");
  tooltest::WriteText(target, "old");
  std::filesystem::create_directory(dir.Path("folder.mp4"));
  const std::string junk = dir.Path("junk.show");
  tooltest::WriteText(junk, "not a show");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string s = dir.Path("two.show");
  const std::vector<Case> cases = {
      {{"render", s, "--video", target, "--size", "161x90"}, "must be even"},
      {{"render", s, "--video", target, "--size", "7682x4320"}, "7680"},
      {{"render", s, "--video", target, "--size", "0x90"}, "out of range"},
      {{"render", s, "--video", target, "--fps", "121"}, "1 to 120"},
      {{"render", s, "--video", target, "--fps", "0"}, "--fps"},
      {{"render", s, "--video", dir.Path("out.avi")}, "must end in .mp4"},
      {{"render", s, "--video", target, "--from", "1", "--to", "0.5"}, "leave no frame"},
      {{"render", s, "--video", target, "--to", "-1"}, "--to"},
      {{"render", s, "--video", target, "--to", "20000"}, "--to: 20000 s is beyond the limit"},
      {{"render", s, "--video", target, "--from", "20000"}, "--from: 20000 s is beyond the limit"},
      {{"render", s, "--video", target, "--fps", "120", "--to", "9000"}, "beyond the limit"},
      {{"render", s, "--video", target, "--at", "1"}, "--at is for PNG frames"},
      {{"render", s, "--video", target, "--out", dir.Path("frames")}, "not both"},
      {{"render", s}, "is required"},
      {{"render", s, "--out", dir.Path("frames"), "--to", "1"}, "is for a video"},
      {{"render", junk, "--video", target}, "cannot be played"},
      {{"render", s, "--video", dir.Path("folder.mp4")}, "not a regular file"},
  };
  for (const Case& c : cases) {
    const tooltest::Result r = tooltest::RunTool(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
  }
  const Bytes kept = tooltest::ReadFile(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
  EXPECT_FALSE(tooltest::Exists(dir.Path("frames")));
  EXPECT_FALSE(tooltest::Exists(dir.Path("out.avi")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.mp4")));
  // Nothing but what the test made.
  EXPECT_EQ(Listing(dir.Path("")).size(), 5u);
}

}  // namespace
