// The saver executable under a real X server. Each test starts the program, watches its
// trace log to see frames being rendered, ends it the way a user or host would, and checks
// how it ended; the playing tests also look at what the window shows.
#include <gtest/gtest.h>

#include "doc/base64.h"
#include "platform/audio/test_wavs.h"
#include "platform/config/config_data.h"
#include "platform/window/saver_event.h"
#include "platform/gfx/image_compare.h"
#include "platform/gfx/png_capture.h"
// Xlib after gtest and our headers: its macros (None, Bool, Status...) would break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// An 8 × 8 bitmap of one colour (24-bit, rows bottom-up).
std::vector<uint8_t> SolidBmp(uint8_t r, uint8_t g, uint8_t b) {
  constexpr uint32_t kSide = 8, kPixelBytes = kSide * kSide * 3, kHeader = 54;
  std::vector<uint8_t> bmp(kHeader + kPixelBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, kHeader + kPixelBytes);
  put32(10, kHeader);
  put32(14, 40);
  put32(18, kSide);
  put32(22, kSide);
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  put32(34, kPixelBytes);
  for (uint32_t i = 0; i < kSide * kSide; ++i) {
    bmp[kHeader + i * 3] = b;
    bmp[kHeader + i * 3 + 1] = g;
    bmp[kHeader + i * 3 + 2] = r;
  }
  return bmp;
}

// A one-slide show whose background is a picture of one colour, in the tool's JSON form.
constexpr uint8_t kSolidR = 0xE0, kSolidG = 0x80, kSolidB = 0x20;

std::string SolidShowJson(uint8_t r, uint8_t g, uint8_t b, const std::vector<std::vector<uint8_t>>& music = {}) {
  const std::vector<uint8_t> bmp = SolidBmp(r, g, b);
  const std::string payload = gw::Base64Encode(bmp.data(), bmp.size());
  std::string audioFiles;
  for (size_t i = 0; i < music.size(); ++i) {
    const std::string name = "tone" + std::to_string(i) + ".wav";
    audioFiles += std::string(i ? ", " : "") + R"({"class": "DS_AudioFile", "version": 1, "fileName": ")" + name +
                  R"(", "data": {"name": ")" + name + R"(", "size": )" + std::to_string(music[i].size()) +
                  R"(, "data": ")" + gw::Base64Encode(music[i].data(), music[i].size()) + R"("}})";
  }
  return R"({"root": {"class": "DS_SlideShow_Light", "version": 1, "audioFiles": [)" + audioFiles + R"(], "slides": [
    {"class": "DS_SlideContainer", "version": 5, "name": "only",
     "background": {"class": "DS_2D_Light", "version": 3,
                    "picture": {"name": "C:\\pics\\solid.bmp", "number": 1}}}]},
  "resources": {"class": "DS_DocResManager", "version": 3, "embeddedFiles": [
    {"name": "C:\\pics\\solid.bmp", "number": 1, "links": [
      {"resourceId": 0, "moduleName": "", "size": )" +
         std::to_string(bmp.size()) + R"(, "payload": ")" + payload + R"(", "path": "BUFFER"}]}]}})";
}

bool Near(const gw::gfx::Pixels& p, uint32_t x, uint32_t y, int r, int g, int b, int tolerance = 24) {
  const uint8_t* px = p.At(x, y);
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

class SaverProcess {
 public:
  SaverProcess(std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = std::move(env);
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~SaverProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` for the process to end; true with its status when it did.
  bool Wait(double seconds, int* status) {
    const double end = Now() + seconds;
    while (Now() < end) {
      pid_t r = waitpid(pid_, status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        return true;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Runs a program to its end; its exit status, or -1 when it could not run or took too long.
int RunToEnd(std::vector<std::string> args, std::vector<std::string> env = {}, double seconds = 60) {
  SaverProcess p(std::move(args), std::move(env));
  int status = 0;
  if (!p.started() || !p.Wait(seconds, &status) || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The saver bundled with the show `json`, made under the build folder as `name`; empty
// when the tool failed.
std::string BundleSaver(const std::string& name, const std::string& json) {
  const char* build = std::getenv("GW_BINARY_DIR");
  const fs::path folder = (build ? fs::path(build) : fs::temp_directory_path()) / "saver_shows";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string stem = name + "-" + std::to_string(getpid());
  const fs::path source = folder / (stem + ".json"), show = folder / (stem + ".show"), saver = folder / stem;
  {
    std::ofstream out(source);
    out << json;
  }
  if (RunToEnd({GW_TOOL_EXE, "compile", source.string(), "-o", show.string()}) != 0) return std::string();
  if (RunToEnd({GW_TOOL_EXE, "bundle", show.string(), "--saver", GW_SAVER_EXE, "-o", saver.string()}) != 0) {
    return std::string();
  }
  fs::remove(source, ec);
  fs::remove(show, ec);
  return saver.string();
}

// The saver bundled with a show of one colour (made once per run).
const std::string& SolidShowSaver() {
  static const std::string path = BundleSaver("solid", SolidShowJson(kSolidR, kSolidG, kSolidB));
  return path;
}

struct SaverTest : ::testing::Test {
  Display* x = nullptr;
  fs::path dir;
  fs::path trace;
  std::string exe;
  std::string showExe;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (scripts/test.sh starts Xvfb)";
    // A busy server may refuse a connection for a moment.
    for (int i = 0; i < 50 && !x; ++i) {
      x = XOpenDisplay(nullptr);
      if (!x) usleep(100000);
    }
    ASSERT_NE(x, nullptr) << "DISPLAY is set but the X server cannot be opened";
    // Windows of an ending saver may vanish between listing and asking for their names.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    exe = GW_SAVER_EXE;
    ASSERT_TRUE(fs::exists(exe)) << exe;
    // The tests of running and ending use a saver bundled with a small show, which loads
    // at once; the demo show's own tests use the plain executable.
    showExe = SolidShowSaver();
    ASSERT_FALSE(showExe.empty()) << "the show could not be compiled or bundled";
    char tmpl[] = "/tmp/gw_saver_it.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    trace = dir / "trace.html";
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::vector<std::string> Env(std::vector<std::string> extra = {}) {
    // No sound card here: a silent audio driver unless the test picks one.
    bool audio = false;
    for (const std::string& e : extra) audio = audio || e.starts_with("SDL_AUDIODRIVER=");
    if (!audio) extra.push_back("SDL_AUDIODRIVER=dummy");
    extra.push_back("GLIMWRIGHT_TRACE=" + trace.string());
    // The settings live in a folder of the test's own; a test that names XDG_CONFIG_HOME
    // finds them there (an empty GLIMWRIGHT_CONFIG_DIR is not used).
    bool xdg = false;
    for (const std::string& e : extra) xdg = xdg || e.starts_with("XDG_CONFIG_HOME=");
    extra.push_back("GLIMWRIGHT_CONFIG_DIR=" + (xdg ? std::string() : (dir / "config").string()));
    return extra;
  }

  // Waits until the trace shows `frames` rendered frames.
  bool WaitForFrames(size_t frames, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      if (Count(Slurp(trace), "Render3DEnvironment") >= frames) return true;
      usleep(20000);
    }
    return false;
  }

  Window MakeHostWindow(int w, int h) {
    Window win = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, w, h, 0, 0, 0x336699);
    XMapWindow(x, win);
    XSync(x, False);
    return win;
  }

  std::vector<Window> Children(Window parent) {
    Window root = 0, par = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(x, parent, &root, &par, &kids, &n)) {
      out.assign(kids, kids + n);
      if (kids) XFree(kids);
    }
    return out;
  }

  // What the window shows, RGBA8, row 0 on top; also written to <dir>/<name>.png for a look.
  gw::gfx::Pixels Capture(Window w, const std::string& name) {
    gw::gfx::Pixels p;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(x, w, &attrs)) return p;
    XImage* image = XGetImage(x, w, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = attrs.width;
    p.height = attrs.height;
    p.rgba.resize(size_t{p.width} * p.height * 4);
    for (uint32_t y = 0; y < p.height; ++y) {
      for (uint32_t x0 = 0; x0 < p.width; ++x0) {
        const unsigned long px = XGetPixel(image, x0, y);
        uint8_t* out = &p.rgba[(size_t{y} * p.width + x0) * 4];
        out[0] = (px >> 16) & 0xFF;
        out[1] = (px >> 8) & 0xFF;
        out[2] = px & 0xFF;
        out[3] = 0xFF;
      }
    }
    XDestroyImage(image);
    const char* build = std::getenv("GW_BINARY_DIR");
    const fs::path folder = (build ? fs::path(build) : fs::temp_directory_path()) / "saver_frames";
    std::error_code ec;
    fs::create_directories(folder, ec);
    gw::gfx::WritePng((folder / (name + ".png")).string(), p, nullptr);
    return p;
  }

  // The window manager's close button: WM_DELETE_WINDOW sent to `w`.
  void CloseWindow(Window w) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &close);
    XFlush(x);
  }

  // The top-level window titled `title`, searched for up to `seconds`.
  Window FindWindowTitled(const std::string& title, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      for (Window w : Children(DefaultRootWindow(x))) {
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name) {
          bool match = title == name;
          XFree(name);
          if (match) return w;
        }
      }
      usleep(20000);
    }
    return 0;
  }
};

TEST_F(SaverTest, WindowedTestModeRendersAndEndsOnClose) {
  SaverProcess saver({showExe, "/t"}, Env());
  ASSERT_TRUE(saver.started());
  Window w = FindWindowTitled("Glimwright", 30);
  ASSERT_NE(w, 0u) << "no test window";
  XWindowAttributes attrs{};
  XGetWindowAttributes(x, w, &attrs);
  EXPECT_EQ(attrs.width, 600);
  EXPECT_EQ(attrs.height, 400);
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);

  // Input does not end the test mode: a synthetic key press reaches the window, nothing happens.
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.window = w;
  key.xkey.root = DefaultRootWindow(x);
  key.xkey.keycode = XKeysymToKeycode(x, 'a');
  key.xkey.same_screen = True;
  XSendEvent(x, w, True, KeyPressMask, &key);
  XFlush(x);
  int status = 0;
  EXPECT_FALSE(saver.Wait(0.5, &status));

  CloseWindow(w);
  ASSERT_TRUE(saver.Wait(30, &status)) << "the saver did not end after the close";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = Slurp(trace);
  EXPECT_TRUE(log.starts_with("<HTML><BODY>"));
  EXPECT_NE(log.find("CD3DScreensaver::Run() : FINISH<BR>"), std::string::npos);
  EXPECT_TRUE(log.ends_with("</BODY></HTML>"));
}

TEST_F(SaverTest, PreviewRunsInsideTheGivenWindowAndEndsWithIt) {
  Window host = MakeHostWindow(320, 240);
  SaverProcess saver({showExe, "/p", std::to_string(host)}, Env());
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);
  std::vector<Window> kids = Children(host);
  ASSERT_EQ(kids.size(), 1u) << "the preview is one child window of the host's";
  XWindowAttributes attrs{};
  XGetWindowAttributes(x, kids[0], &attrs);
  EXPECT_EQ(attrs.width, 320);
  EXPECT_EQ(attrs.height, 240);
  EXPECT_EQ(attrs.map_state, IsViewable);

  // A preview ignores input; it ends when the host's window goes.
  int status = 0;
  EXPECT_FALSE(saver.Wait(0.3, &status));
  XDestroyWindow(x, host);
  XSync(x, False);
  ASSERT_TRUE(saver.Wait(30, &status)) << "the preview did not end with its window";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaverTest, ScreenLockerWindowAndSigterm) {
  Window host = MakeHostWindow(400, 300);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", host);
  // The host's arguments would mean "do nothing"; its window wins.
  SaverProcess saver({showExe, "-root"}, Env({std::string("XSCREENSAVER_WINDOW=") + id}));
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);
  EXPECT_TRUE(Children(host).empty()) << "drawn into the host's window itself";
  const double sent = Now();
  kill(saver.pid(), SIGTERM);
  int status = 0;
  ASSERT_TRUE(saver.Wait(1.0, &status)) << "still running one second after SIGTERM";
  EXPECT_LT(Now() - sent, 1.0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Slurp(trace).ends_with("</BODY></HTML>"));
}

TEST_F(SaverTest, BundledSaverPlaysItsOwnShow) {
  SaverProcess saver({showExe, "/t"}, Env());
  ASSERT_TRUE(saver.started());
  Window w = FindWindowTitled("Glimwright", 30);
  ASSERT_NE(w, 0u) << "no test window";
  ASSERT_TRUE(WaitForFrames(30, 60)) << Slurp(trace).substr(0, 2000);
  const gw::gfx::Pixels p = Capture(w, "bundled_show");
  ASSERT_EQ(p.width, 600u);
  // The picture fills the window: its colour in the middle and in the corners, where the
  // start-up picture would leave black.
  for (auto [px, py] : {std::pair{300u, 200u}, {5u, 5u}, {594u, 5u}, {5u, 394u}, {594u, 394u}}) {
    EXPECT_TRUE(Near(p, px, py, kSolidR, kSolidG, kSolidB))
        << px << "," << py << ": " << int(p.At(px, py)[0]) << " " << int(p.At(px, py)[1]) << " "
        << int(p.At(px, py)[2]);
  }
  kill(saver.pid(), SIGTERM);
  int status = 0;
  ASSERT_TRUE(saver.Wait(30, &status));
  EXPECT_EQ(Slurp(trace).find("DisplayErrorMsg"), std::string::npos);
}

// Music completions travel from the mixer through the window layer's event to the player:
// two short tones keep ending and starting again while the show plays.
TEST_F(SaverTest, MusicCompletionsReachThePlayer) {
  const std::string saverExe = BundleSaver(
      "tones", SolidShowJson(kSolidR, kSolidG, kSolidB,
                             {gw::audio::testing::ToneWav(0.2), gw::audio::testing::ToneWav(0.2, 2, 44100, 660.0)}));
  ASSERT_FALSE(saverExe.empty());
  SaverProcess saver({saverExe, "/t"}, Env({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "tones.raw").string()}));
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(WaitForFrames(10, 60)) << Slurp(trace).substr(0, 2000);
  const double end = Now() + 20;
  const std::string mediaEvent = "uMsg = " + std::to_string(static_cast<int>(gw::window::EventKind::MediaEvent)) + "<BR>";
  while (Now() < end && Count(Slurp(trace), mediaEvent) < 4) usleep(50000);
  kill(saver.pid(), SIGTERM);
  int status = 0;
  ASSERT_TRUE(saver.Wait(30, &status));
  EXPECT_GE(Count(Slurp(trace), mediaEvent), 4u) << "the music's completions did not arrive";
  fs::remove(saverExe);
}

// Whether a frame shows a picture across the window: most of it lit, the margins beside
// the start-up picture's square included (they are black on the start-up frame).
bool ShowsAPicture(const gw::gfx::Pixels& p) {
  if (p.width == 0) return false;
  size_t lit = 0, litMargin = 0, margin = 0;
  for (uint32_t y = 0; y < p.height; y += 4) {
    for (uint32_t x0 = 0; x0 < p.width; x0 += 4) {
      const uint8_t* px = p.At(x0, y);
      const bool on = px[0] + px[1] + px[2] > 3 * 24;
      lit += on;
      if (x0 < p.width / 6 || x0 >= p.width * 5 / 6) {
        ++margin;
        litMargin += on;
      }
    }
  }
  const size_t all = size_t{(p.width + 3) / 4} * ((p.height + 3) / 4);
  return lit * 10 >= all * 6 && litMargin * 10 >= margin * 6;
}

TEST_F(SaverTest, TestModePlaysTheDemoShow) {
  SaverProcess saver({exe, "/t"}, Env());
  ASSERT_TRUE(saver.started());
  Window w = FindWindowTitled("Glimwright", 30);
  ASSERT_NE(w, 0u) << "no test window";
  ASSERT_TRUE(WaitForFrames(20, 60)) << Slurp(trace).substr(0, 2000);
  // A few seconds in (a slide may be fading through black: look again for a while).
  usleep(2000000);
  bool playing = false;
  for (int i = 0; i < 20 && !playing; ++i) {
    playing = ShowsAPicture(Capture(w, "demo_show"));
    if (!playing) usleep(500000);
  }
  EXPECT_TRUE(playing) << "neither a show frame nor ending in time: see saver_frames/demo_show.png";
  kill(saver.pid(), SIGTERM);
  int status = 0;
  ASSERT_TRUE(saver.Wait(30, &status));
  EXPECT_EQ(Slurp(trace).find("CVavirScreensaver::Draw() : error"), std::string::npos);
}

// The demo's music through SDL's file-writing audio driver: sound while it plays, silence
// when the user muted it.
TEST_F(SaverTest, DemoMusicPlaysUnlessMuted) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "audible");
    const fs::path xdg = dir / (muted ? "xdg-muted" : "xdg"), out = dir / (muted ? "muted.raw" : "audible.raw");
    fs::create_directories(xdg / "glimwright");
    if (muted) {
      std::ofstream settings(xdg / "glimwright" / "settings.conf");
      gw::config::ConfigData data;
      data.WriteDword("Software\\Brimvale\\Tessaline\\Screensaver\\", "\"MuteSound\"", 1);
      settings << gw::config::Serialize(data);
    }
    fs::remove(trace);
    SaverProcess saver({exe, "/t"}, Env({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out.string(),
                                         "XDG_CONFIG_HOME=" + xdg.string()}));
    ASSERT_TRUE(saver.started());
    ASSERT_TRUE(WaitForFrames(20, 60)) << Slurp(trace).substr(0, 2000);
    usleep(3000000);
    kill(saver.pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(saver.Wait(30, &status));
    // The output is raw 16-bit (or float) samples; count those clearly above the noise floor.
    const std::string raw = Slurp(out);
    ASSERT_GT(raw.size(), 4096u) << "the audio device wrote nothing";
    size_t loud = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
      loud += std::abs(int{sample}) > 256;
    }
    if (muted) {
      EXPECT_EQ(std::count(raw.begin(), raw.end(), '\0'), static_cast<std::ptrdiff_t>(raw.size())) << "muted, yet not silent";
    } else {
      EXPECT_GT(loud, raw.size() / 2 / 20) << "less than 5% of the samples carry sound";
    }
  }
}

// A virtual X server of its own with two screens (:N.0 and :N.1), each a display of the saver.
// Both screens start at (0, 0); the second is larger, so that the window SDL places by its
// centre on the second display is not taken for the first.
class TwoScreenServer {
 public:
  TwoScreenServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "640x480x24",
                                     "-screen", "1", "1280x1024x24"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~TwoScreenServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Full screen on two screens: by default the saver plays on one (the one it picks) and leaves
// the other black; with "Every Screen Plays" set, both play the show.
TEST_F(SaverTest, EveryScreenPlaysOnBothScreensOnlyWhenChosen) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
  TwoScreenServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb with two screens did not start";
  Display* two = XOpenDisplay(server.name().c_str());
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(ScreenCount(two), 2);
  for (bool every : {false, true}) {
    SCOPED_TRACE(every ? "every screen" : "one screen");
    const fs::path xdg = dir / (every ? "xdg-every" : "xdg-one");
    fs::create_directories(xdg / "glimwright");
    if (every) {
      std::ofstream settings(xdg / "glimwright" / "settings.conf");
      gw::config::ConfigData data;
      data.WriteDword("Software\\Brimvale\\Tessaline\\Screensaver\\", "Every Screen Plays", 1);
      settings << gw::config::Serialize(data);
    }
    fs::remove(trace);
    SaverProcess saver({showExe, "/s"}, Env({"DISPLAY=" + server.name(), "XDG_CONFIG_HOME=" + xdg.string()}));
    ASSERT_TRUE(saver.started());
    // Two screens on the software renderer: a frame can take a while on a busy machine.
    ASSERT_TRUE(WaitForFrames(8, 120)) << Slurp(trace).substr(0, 2000);
    std::vector<bool> showing;
    for (int screen = 0; screen < 2; ++screen) {
      Window root = RootWindow(two, screen);
      const int cx = DisplayWidth(two, screen) / 2, cy = DisplayHeight(two, screen) / 2;
      XImage* image = XGetImage(two, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
      ASSERT_NE(image, nullptr);
      const unsigned long px = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      showing.push_back(std::abs(r - kSolidR) <= 24 && std::abs(g - kSolidG) <= 24 && std::abs(b - kSolidB) <= 24);
      if (!showing.back()) {
        EXPECT_EQ(r + g + b, 0) << "screen " << screen << " neither plays nor is black";
      }
    }
    EXPECT_EQ(std::count(showing.begin(), showing.end(), true), every ? 2 : 1);
    kill(saver.pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(saver.Wait(10, &status));
  }
  XCloseDisplay(two);
}

TEST_F(SaverTest, ConfigModeShowsTheSettingsDialog) {
  SaverProcess saver({exe, "/c"}, Env());
  ASSERT_TRUE(saver.started());
  Window w = FindWindowTitled("Glimwright", 30);
  ASSERT_NE(w, 0u) << "no settings window";

  // The dialog as the settings library draws it with no stored preferences ("Fill").
  const char* src = std::getenv("GW_SOURCE_DIR");
  const std::string referencePath = std::string(src ? src : ".") + "/tests/app/settings/reference/settings_dialog.png";
  gw::gfx::Pixels reference;
  gw::Error error;
  ASSERT_TRUE(gw::gfx::ReadPng(referencePath, &reference, &error)) << referencePath;

  // The first frames settle fonts and layout: compare until it matches or time runs out.
  gw::gfx::ImageDifference difference;
  const double end = Now() + 20;
  do {
    usleep(100000);
    difference = gw::gfx::CompareImages(Capture(w, "settings_dialog"), reference, 48);
  } while (!(difference.sameSize && difference.fractionOver <= 0.01) && Now() < end);
  EXPECT_TRUE(difference.sameSize);
  EXPECT_LE(difference.fractionOver, 0.01) << difference.pixelsOver << " pixels differ";

  // Closing the window is Cancel: the saver ends.
  CloseWindow(w);
  int status = 0;
  ASSERT_TRUE(saver.Wait(30, &status)) << "the settings dialog did not end after the close";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaverTest, MissingHostWindowEndsWithAnError) {
  SaverProcess saver({exe, "-root"}, Env({"XSCREENSAVER_WINDOW=0x7ffffff0"}));
  ASSERT_TRUE(saver.started());
  int status = 0;
  ASSERT_TRUE(saver.Wait(60, &status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = Slurp(trace);
  EXPECT_NE(log.find("DisplayErrorMsg() : There was an unspecified problem"), std::string::npos);
  // What went wrong underneath, for the host's log.
  EXPECT_NE(log.find("DisplayErrorMsg() : cause: XSCREENSAVER_WINDOW names the X window 0x7ffffff0, which does not exist"),
            std::string::npos)
      << log;
}

}  // namespace
