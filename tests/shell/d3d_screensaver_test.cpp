/*
 * Drives CD3DScreensaver through a fake platform to check several things: mode selection, window
 * creation, the render loop, how each mode treats input, device loss and reset, error screens,
 * settings saved after a full-screen fallback, and stopping during long work. Each test calls
 * Prepare with a command line and then Run. The fake windows call onIdle on every idle pass, and
 * tests script events by pushing them onto its queue at chosen pass counts. CountingSaver counts
 * the calls the shell makes to the application, while platform.log counts device-level creations,
 * destructions, presents and resets.
 */
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/stop_request.h"
#include "fakes.h"
#include "platform/config/config_store.h"
#include "shell/d3d_screensaver.h"
#include "shell/test_window.h"
#include "support/temp_folder.h"

namespace gw::shell {
namespace {

using testing::FakeDisplay;
using testing::FakePlatform;
using testing::HardwareAdapter;

// The shell with an application that counts what is called.
class CountingSaver : public CD3DScreensaver {
 public:
  using CD3DScreensaver::CD3DScreensaver;
  // One counter per application hook. Tests compare these with platform.log, which counts the
  // devices themselves.
  int advances = 0, draws = 0, created = 0, reset = 0, released = 0, destroyed = 0, cleanups = 0;
  // Returned by CreateDeviceResources, so a test can make resource creation fail.
  HRESULT createResult = kS_OK;
  HRESULT CreateDeviceResources() override {
    ++created;
    return createResult;
  }
  HRESULT ResetDeviceResources() override {
    ++reset;
    return kS_OK;
  }
  HRESULT Advance() override {
    ++advances;
    return kS_OK;
  }
  HRESULT Draw() override {
    ++draws;
    return kS_OK;
  }
  HRESULT ReleaseVolatileResources() override {
    ++released;
    return kS_OK;
  }
  HRESULT DestroyDeviceResources() override {
    ++destroyed;
    return kS_OK;
  }
  HRESULT Cleanup() override {
    ++cleanups;
    return kS_OK;
  }
  // Sets the base class's settings key. FullScreenFallbackIsWrittenToTheSettings relies on it to
  // find the saved values.
  void SetKeyPath(std::string path) { registryKeyPath_ = std::move(path); }
};

// Builds an event for the fake queue. Tests pass window 100, which is the id the fake gives the
// first window it creates.
SaverEvent Ev(EventKind kind, WindowHandle w = 0, int x = 0, int y = 0) {
  SaverEvent e;
  e.kind = kind;
  e.window = w;
  e.x = x;
  e.y = y;
  return e;
}

// Every test starts with one hardware adapter offering three modes, and a fresh settings folder.
// Tests that need another display replace makeDisplay before creating the saver.
struct ShellTest : ::testing::Test {
  FakePlatform platform;
  gw::test::TempConfigDir config;  // settings are written to a fresh folder
  void SetUp() override {
    platform.makeDisplay = [] {
      auto d = std::make_unique<FakeDisplay>();
      d->adapters = {HardwareAdapter({{640, 480}, {800, 600}, {1280, 1024}})};
      return d;
    };
  }
};

// Checks the text of every known error code, plus an unknown code and one outside the table. Both
// of the latter get the generic text and report false.
TEST_F(ShellTest, ErrorTableEveryCodeAndAnUnknownOne) {
  CountingSaver saver(platform);
  struct Row {
    HRESULT code;
    bool known;
    const char* text;
  };
  const Row rows[] = {
      {kE_FAIL, true, "There was an unspecified problem with this screen saver."},
      {kE_NoDirect3D, true,
       "OpenGL 3.3 could not be initialized. Install a graphics driver with OpenGL 3.3 (Mesa's software renderer "
       "will do) and start the screen saver inside a graphical session."},
      {kE_CouldNotInitialize, true, "Could not initialize the screen saver."},
      {kE_CreateDevice, true,
       "Could not create the OpenGL 3.3 device. Update the graphics driver, or turn off hardware rendering in the "
       "display settings to draw with Mesa's software renderer."},
      {kE_NoCompatibleDevices, true,
       "Could not find any compatible OpenGL 3.3 devices. Install a graphics driver with OpenGL 3.3 or Mesa's "
       "software renderer, and check that the screen is at least 640 by 400 pixels."},
      {kE_NoHardwareDevice, true,
       "No hardware-accelerated OpenGL 3.3 devices were found. Install the OpenGL driver of your graphics card, or "
       "Mesa's software renderer and turn off hardware rendering in the display settings."},
      {kE_HardwareLacksFeatures, true,
       "This screen saver requires functionality that is not available on your OpenGL 3.3 graphics driver. Update "
       "the driver, or turn off hardware rendering in the display settings to use Mesa's software renderer."},
      {kE_DisplayModeLacksFeatures, true,
       "This screen saver requires functionality that is not available on your OpenGL 3.3 graphics driver with the "
       "current display settings. Choose another display mode in the display settings, or update the driver."},
      {kE_MediaNotFound, true, "Could not load required media."},
      {kE_ResetFailed, true,
       "Could not reset the OpenGL 3.3 device. Update the graphics driver, or turn off hardware rendering in the "
       "display settings to use Mesa's software renderer."},
      {kE_OUTOFMEMORY, true, "Not enough memory."},
      {kE_OUTOFVIDEOMEMORY, true,
       "Not enough video memory. Close programs that use the graphics card, or choose a smaller display mode in the "
       "display settings."},
      {kE_NoPreview, true, "No preview available"},
      {static_cast<HRESULT>(0x82000002u), false, "There was an unspecified problem with this screen saver."},
      {kE_CreateDeviceResources, false, "There was an unspecified problem with this screen saver."},
  };
  for (const Row& r : rows) {
    std::string text;
    // E_FAIL shares string 2100 with unknown codes; only the table decides "recognised".
    bool known = saver.ErrorText(r.code, &text);
    EXPECT_EQ(text, r.text) << std::hex << r.code;
    if (r.code != kE_FAIL) {
      EXPECT_EQ(known, r.known) << std::hex << r.code;
    }
  }
  // The message box is recorded by the fake, so its text can be checked without a display.
  saver.DisplayErrorMsg(kE_NoPreview);
  ASSERT_EQ(platform.win.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.win.messageBoxes[0], "No preview available");
}

TEST_F(ShellTest, WindowedTestModeRendersIgnoresInputAndEndsOnClose) {
  CountingSaver saver(platform);
  int idle = 0;
  // Pass 3 delivers mouse moves, a key, a button and a deactivate. The test window ignores them
  // all, so only the close request on pass 6 ends the run.
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    ++idle;
    if (idle == 3) {
      for (int i = 0; i < 10; ++i) w.events.push_back(Ev(EventKind::MouseMove, 100, i, i));
      w.events.push_back(Ev(EventKind::KeyDown, 100));
      w.events.push_back(Ev(EventKind::ButtonDown, 100));
      w.events.push_back(Ev(EventKind::Deactivate, 100));
    }
    if (idle == 6) w.events.push_back(Ev(EventKind::CloseRequest, 100));
  };
  ASSERT_EQ(saver.Prepare(u"\"glimwright\" /t"), kS_OK);
  EXPECT_EQ(saver.mode(), SaverMode::Windowed);
  EXPECT_EQ(platform.priorityLowered, 1);
  ASSERT_EQ(platform.win.windows.size(), 1u);
  EXPECT_EQ(platform.win.windows.begin()->second.kind, "test");
  // Created at 600 x 400, offset 50 pixels from the corner of the default monitor.
  EXPECT_EQ(platform.win.windows.begin()->second.rect, (Rect{50, 50, 650, 450}));
  EXPECT_EQ(saver.Run(), 0);
  EXPECT_FALSE(saver.errorFlag());
  EXPECT_EQ(saver.draws, 4);  // idle passes 1, 2, 4 and 5 render; 3 delivers the input
  EXPECT_EQ(saver.created, 1);
  EXPECT_EQ(saver.destroyed, 1);
  // Volatile resources are released only once, at the end, because no reset happened.
  EXPECT_EQ(saver.released, 1);
  EXPECT_EQ(saver.cleanups, 1);
  EXPECT_EQ(platform.log.created, 1);
  EXPECT_EQ(platform.log.destroyed, 1);
}

TEST_F(ShellTest, FullScreenInterruptedBySixthMouseMove) {
  CountingSaver saver(platform);
  // A second monitor to the right of the first. Full screen opens one window per monitor.
  platform.win.monitors.push_back({"Second", "Second", 2, {1280, 0, 2560, 1024}});
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    if (++idle == 2) {
      // Six moves on pass 2 end the run. Only pass 1 had rendered by then, so draws is 1.
      for (int i = 0; i < 6; ++i) w.events.push_back(Ev(EventKind::MouseMove, 100, 7, i));
    }
  };
  ASSERT_EQ(saver.Prepare(u"saver.scr /s"), kS_OK);
  EXPECT_EQ(platform.win.windows.size(), 2u);  // one window per monitor
  EXPECT_FALSE(platform.win.cursorShown);
  saver.Run();
  EXPECT_EQ(saver.draws, 1);
  EXPECT_EQ(saver.cleanups, 1);
  // Only the chosen monitor got a device; the other stayed black.
  EXPECT_EQ(platform.log.created, 1);
  EXPECT_EQ(platform.log.destroyed, 1);
}

TEST_F(ShellTest, FullScreenSwallowsCloseAndKeyInterrupts) {
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    ++idle;
    // Full screen swallows the close request on pass 1. Only the key on pass 3 ends the run.
    if (idle == 1) w.events.push_back(Ev(EventKind::CloseRequest, 100));
    if (idle == 3) w.events.push_back(Ev(EventKind::KeyDown, 100));
  };
  saver.Prepare(u"saver.scr /s");
  saver.Run();
  EXPECT_EQ(saver.draws, 1);  // rendering went on after the swallowed close
}

TEST_F(ShellTest, PreviewIgnoresInputAndEndsWhenItsWindowGoes) {
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    ++idle;
    if (idle == 10) {
      w.events.push_back(Ev(EventKind::KeyDown, 100));
      for (int i = 0; i < 10; ++i) w.events.push_back(Ev(EventKind::MouseMove, 100, i, i));
    }
    // In preview, only the destruction of its own window ends the run; the key and mouse moves on
    // pass 10 change nothing.
    if (idle == 12) w.events.push_back(Ev(EventKind::Destroyed, 100));
  };
  saver.Prepare(u"saver.scr /p 4242");
  EXPECT_EQ(saver.mode(), SaverMode::Preview);
  ASSERT_EQ(platform.win.windows.size(), 1u);
  // The preview window is created as a child of the window id given after /p.
  EXPECT_EQ(platform.win.windows.begin()->second.parent, 4242u);
  saver.Run();
  EXPECT_GE(saver.draws, 2);
  EXPECT_EQ(saver.cleanups, 1);
}

TEST_F(ShellTest, HostWindowOverridesTheArgumentsAndTerminateEnds) {
  // The host id is set before the saver is built. It overrides "-root", which on its own would
  // select NoOp, and turns the run into a hosted preview.
  platform.host = "0x2a00007";
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    // A terminate event ends the run, and the shell then posts a quit.
    if (++idle == 4) w.events.push_back(Ev(EventKind::Terminate));
  };
  saver.Prepare(u"glimwright -root");
  EXPECT_EQ(saver.mode(), SaverMode::Preview);
  EXPECT_EQ(saver.mainWindow(), 0x2a00007u);
  EXPECT_TRUE(saver.hostedByScreenLocker());
  EXPECT_EQ(platform.priorityLowered, 0);  // the host chooses the saver's priority
  saver.Run();
  EXPECT_EQ(saver.cleanups, 1);
  EXPECT_TRUE(saver.quitPosted());
}

TEST_F(ShellTest, NoDisplaySystemShowsTheErrorScreen) {
  // Without a display factory the shell cannot create a device. lastError supplies the underlying
  // cause that is printed to stderr.
  platform.makeDisplay = nullptr;
  platform.lastError = "SDL_GL_CreateContext for OpenGL 3.3 core: GLXBadFBConfig";
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    // The error screen stays up until input arrives; the key on pass 30 ends it.
    if (++idle == 30) w.events.push_back(Ev(EventKind::KeyDown, 100));
  };
  saver.Prepare(u"saver.scr /s");
  EXPECT_TRUE(saver.errorFlag());
  EXPECT_EQ(saver.errorCode(), kE_NoDirect3D);
  ::testing::internal::CaptureStderr();
  saver.Run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(saver.draws, 0);
  EXPECT_GE(platform.win.errorPaints, 1);
  EXPECT_EQ(platform.win.lastText, ErrorMessageFor(kE_NoDirect3D).text);
  // The box says what to do; stderr also says what failed underneath, once.
  EXPECT_NE(err.find(std::string(ErrorMessageFor(kE_NoDirect3D).text) + " (0x82000001)"), std::string::npos) << err;
  const std::string cause = "cause: SDL_GL_CreateContext for OpenGL 3.3 core: GLXBadFBConfig";
  EXPECT_NE(err.find(cause), std::string::npos) << err;
  EXPECT_EQ(err.find(cause), err.rfind(cause)) << err;
  // The error text is painted in a 300 x 150 box.
  EXPECT_EQ(platform.win.lastBox.width(), 300);
  EXPECT_EQ(platform.win.lastBox.height(), 150);
}

TEST_F(ShellTest, NoUsableAdapterAndPreviewDeviceFailure) {
  platform.makeDisplay = [] {
    auto d = std::make_unique<FakeDisplay>();
    // The only mode is 320 x 200, below the 640 x 400 minimum, so full screen finds no compatible
    // device.
    d->adapters = {HardwareAdapter({{320, 200}})};
    return d;
  };
  {
    CountingSaver saver(platform);
    saver.Prepare(u"saver.scr /s");
    EXPECT_EQ(saver.errorCode(), kE_NoCompatibleDevices);
  }
  platform.makeDisplay = [] {
    auto d = std::make_unique<FakeDisplay>();
    d->adapters = {HardwareAdapter({{800, 600}})};
    // Every device creation fails. In preview this becomes kE_NoPreview, painted across the whole
    // 152 x 112 preview.
    d->failCreate = [](const PresentParameters&) { return true; };
    return d;
  };
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    if (++idle == 5) w.events.push_back(Ev(EventKind::Destroyed, 100));
  };
  saver.Prepare(u"saver.scr /p 99");
  saver.Run();
  EXPECT_EQ(saver.errorCode(), kE_NoPreview);
  EXPECT_EQ(platform.win.lastText, "No preview available");
  EXPECT_EQ(platform.win.lastBox, (Rect{0, 0, 152, 112}));  // the whole preview
}

// A screen smaller than 640 x 400 has no full-screen mode: the test window still fits it
// and plays; full screen says why it cannot.
TEST_F(ShellTest, SmallScreenTestWindowFitsAndPlays) {
  platform.win.monitors = {{"Fake adapter", "Small monitor", 1, {0, 0, 640, 360}}};
  platform.makeDisplay = [] {
    auto d = std::make_unique<FakeDisplay>();
    d->adapters = {HardwareAdapter({{640, 360}})};
    // The desktop is 640 x 360, so no mode reaches the full-screen minimum of 640 x 400.
    d->adapters[0].desktop = {640, 360, 60, Format::X8R8G8B8};
    return d;
  };
  {
    CountingSaver saver(platform);
    int idle = 0;
    platform.win.onIdle = [&](testing::FakeWindows& w) {
      if (++idle == 5) w.events.push_back(Ev(EventKind::CloseRequest, 100));
    };
    ASSERT_EQ(saver.Prepare(u"glimwright /t"), kS_OK);
    EXPECT_FALSE(saver.errorFlag()) << std::hex << saver.errorCode();
    ASSERT_EQ(platform.win.windows.count(100), 1u);
    const Rect window = platform.win.windows[100].rect;
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 20);  // room for the caption above the client area
    EXPECT_LE(window.right, 640);
    EXPECT_LE(window.bottom, 360);
    EXPECT_GE(window.width(), 400);
    EXPECT_EQ(saver.Run(), 0);
    EXPECT_GE(saver.draws, 3);
    EXPECT_EQ(platform.win.errorPaints, 0);
  }
  platform.win.windows.clear();
  platform.win.onIdle = nullptr;
  CountingSaver saver(platform);
  saver.Prepare(u"glimwright /s");
  EXPECT_EQ(saver.errorCode(), kE_NoCompatibleDevices);
  // Exactly one cause is recorded, naming the desktop size and the missing minimum mode.
  ASSERT_EQ(saver.errorCauses().size(), 1u);
  EXPECT_NE(saver.errorCauses()[0].find("640 x 360): no 32-bit display mode of at least 640 x 400"), std::string::npos)
      << saver.errorCauses()[0];
}

TEST(TestWindowRect, TheUsualWindowOrTheSameShapeInsideASmallScreen) {
  // The usual window is 600 x 400, placed 50 pixels in from the monitor's top-left corner. An
  // empty rectangle is treated as no known monitor.
  EXPECT_EQ(TestWindowRect({0, 0, 1280, 1024}), (Rect{50, 50, 650, 450}));
  EXPECT_EQ(TestWindowRect({1920, 0, 3840, 1080}), (Rect{1970, 50, 2570, 450}));  // from the screen's corner
  EXPECT_EQ(TestWindowRect({}), (Rect{50, 50, 650, 450}));                          // no monitor known
  for (const Rect screen : {Rect{0, 0, 640, 360}, Rect{0, 0, 650, 450}, Rect{0, 0, 800, 480}, Rect{100, 0, 420, 240}}) {
    SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
    // Example for 640 x 360: mx = 50 and my = 36, which leaves 540 x 288. At a 1.5 aspect the
    // height limits the window to about 432 x 288, so the height check on the last line holds.
    const Rect r = TestWindowRect(screen);
    // A margin of a tenth of the screen, at most 50 pixels, on every side.
    const int mx = std::min(50, screen.width() / 10), my = std::min(50, screen.height() / 10);
    EXPECT_GE(r.left, screen.left + mx);
    EXPECT_GE(r.top, screen.top + my);
    EXPECT_LE(r.right, screen.right - mx);
    EXPECT_LE(r.bottom, screen.bottom - my);
    EXPECT_NEAR(static_cast<double>(r.width()) / r.height(), 1.5, 0.02);
    // As large as the margins allow in one direction.
    EXPECT_TRUE(r.width() >= screen.width() - 2 * mx - 1 || r.height() >= screen.height() - 2 * my - 1);
  }
}

TEST_F(ShellTest, PreviewWithoutParentReportsInsteadOfHanging) {
  CountingSaver saver(platform);
  // "/p" without a number gives parent 0. The shell reports this in a message box, and Run returns
  // 0 instead of waiting for a window.
  saver.Prepare(u"saver.scr /p");
  EXPECT_TRUE(saver.errorFlag());
  EXPECT_EQ(saver.Run(), 0);
  EXPECT_EQ(platform.win.messageBoxes.size(), 1u);
}

TEST_F(ShellTest, LostDeviceIsWaitedOutThenReset) {
  CountingSaver saver(platform);
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    if (++idle == 6) w.events.push_back(Ev(EventKind::CloseRequest, 100));
  };
  saver.Prepare(u"saver.scr /t");
  // Results of the fake device's cooperative-level check, one per pass in order. The two lost
  // passes skip drawing, and the not-reset result makes the shell reset the device.
  platform.log.cooperative = {kS_OK, kE_DeviceLost, kE_DeviceLost, kE_DeviceNotReset};
  saver.Run();
  EXPECT_EQ(saver.advances, 5);
  EXPECT_EQ(saver.draws, 3);                    // not during the two lost passes
  EXPECT_EQ(platform.log.presents, 3);
  EXPECT_EQ(platform.log.resets, 1);
  EXPECT_EQ(saver.reset, 2);                    // at start and after the reset
  EXPECT_EQ(saver.released, 2);                 // before the reset and at the end
  EXPECT_FALSE(saver.errorFlag());
}

TEST_F(ShellTest, FailedResourceCreationTurnsIntoTheErrorScreen) {
  CountingSaver saver(platform);
  // The application fails with its own code. The shell reports kE_CreateDeviceResources instead
  // and releases the device before showing the error screen.
  saver.createResult = kE_MediaNotFound;
  int idle = 0;
  platform.win.onIdle = [&](testing::FakeWindows& w) {
    if (++idle == 3) w.events.push_back(Ev(EventKind::KeyDown, 100));
  };
  saver.Prepare(u"saver.scr /s");
  saver.Run();
  EXPECT_EQ(saver.errorCode(), kE_CreateDeviceResources);
  EXPECT_EQ(saver.draws, 0);
  EXPECT_EQ(platform.log.destroyed, 1);  // released before the error screen
}

TEST_F(ShellTest, FullScreenFallbackIsWrittenToTheSettings) {
  platform.makeDisplay = [] {
    auto d = std::make_unique<FakeDisplay>();
    d->adapters = {HardwareAdapter({{640, 480}, {800, 600}, {1280, 1024}})};
    // Only creation at 1280 wide fails. The shell falls back to 800 x 600, and that fallback is
    // what gets stored under the saver's key.
    d->failCreate = [](const PresentParameters& pp) { return pp.width == 1280; };
    return d;
  };
  CountingSaver saver(platform);
  saver.SetKeyPath("Software\\Brimvale\\Tessaline\\Screensaver\\");
  // A key on every pass ends the run on the first pass after rendering starts.
  platform.win.onIdle = [&](testing::FakeWindows& w) { w.events.push_back(Ev(EventKind::KeyDown, 100)); };
  saver.Prepare(u"saver.scr /s");
  saver.Run();
  config::ConfigStore store = config::ConfigStore::OpenDefault();
  ASSERT_EQ(store.status(), config::LoadStatus::Loaded);
  // Per-monitor values sit under a "Screen 1" subkey of the saver's key.
  const std::string key = "Software\\Brimvale\\Tessaline\\Screensaver\\Screen 1";
  EXPECT_EQ(store.data().ReadDword(key, "Width"), 800u);
  EXPECT_EQ(store.data().ReadDword(key, "Height"), 600u);
  EXPECT_EQ(store.data().ReadDword(key, "Format"), 22u);
  EXPECT_EQ(store.data().ReadBinary(key, "Adapter ID")->at(15), 0xAB);
}

TEST_F(ShellTest, FirstFullScreenSuccessWritesNothing) {
  CountingSaver saver(platform);
  saver.SetKeyPath("Software\\Brimvale\\Tessaline\\Screensaver\\");
  platform.win.onIdle = [&](testing::FakeWindows& w) { w.events.push_back(Ev(EventKind::KeyDown, 100)); };
  saver.Prepare(u"saver.scr /s");
  saver.Run();
  // When the first mode works, no settings file is created at all.
  EXPECT_FALSE(std::filesystem::exists(config.Path() / "settings.conf"));
}

TEST_F(ShellTest, OtherModesRunNoSaver) {
  // NoOp, InfoDialog, PasswordChange and plain Configure open no window and draw nothing, and Run
  // still returns 0.
  for (const char16_t* line : {u"s /r", u"s /n", u"s /a 5", u"s"}) {
    CountingSaver saver(platform);
    saver.Prepare(line);
    EXPECT_EQ(saver.Run(), 0);
    EXPECT_EQ(saver.draws, 0);
    EXPECT_TRUE(platform.win.windows.empty());
  }
}

}  // namespace
}  // namespace gw::shell

namespace gw::shell {
namespace {

// An application whose first frame is one long piece of work that looks for a stop request
// (as a load or a slow frame does); the event arrives while it works.
class BusySaver : public CountingSaver {
 public:
  using CountingSaver::CountingSaver;
  // Pushed into the event queue during the first Draw, so the event arrives while the frame is
  // still working.
  SaverEvent arriving;
  int busyMs = 0;       // how long the work would go on without a stop
  bool stopped = false;
  HRESULT Draw() override {
    ++draws;
    if (draws > 1) return kS_OK;
    // platform_ is the base class's platform. In these tests it is a FakePlatform, so its windows
    // can be cast to the fake to inject the event.
    static_cast<testing::FakeWindows&>(platform_.windows()).events.push_back(arriving);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(busyMs)) {
      // Polls the stop request the shell raises when an ending event arrives during the frame. A
      // stopped frame returns early.
      if (gw::CheckStop()) {
        stopped = true;
        break;
      }
    }
    return kS_OK;
  }
};

TEST_F(ShellTest, InputAndTerminationEndTheSaverDuringLongWork) {
  struct Case {
    const char* name;
    const char16_t* args;
    EventKind kind;
    bool stops;  // ends the work and the saver
  };
  const Case cases[] = {
      {"key, full screen", u"saver.scr /s", EventKind::KeyDown, true},
      {"button, full screen", u"saver.scr /s", EventKind::ButtonDown, true},
      {"terminate, full screen", u"saver.scr /s", EventKind::Terminate, true},
      {"terminate, test window", u"saver.scr /t", EventKind::Terminate, true},
      {"key, test window", u"saver.scr /t", EventKind::KeyDown, false},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    fresh.makeDisplay = platform.makeDisplay;
    BusySaver saver(fresh);
    saver.arriving = Ev(c.kind, 100);
    // Cases that must stop get 5 seconds of work, so only a stop ends them promptly. The
    // test-window key case works for 300 ms and is expected to draw a second frame.
    saver.busyMs = c.stops ? 5000 : 300;
    // Without a stop the saver is ended from outside once the next frame is drawn.
    fresh.win.onIdle = [&](testing::FakeWindows& w) {
      // Ends the run once a second frame has been drawn and the queue is empty, for cases where
      // nothing stops the saver on its own.
      if (saver.draws >= 2 && w.events.empty()) w.events.push_back(Ev(EventKind::Quit));
    };
    saver.Prepare(c.args);
    saver.Run();
    EXPECT_EQ(saver.stopped, c.stops) << c.name;
    EXPECT_EQ(saver.draws, c.stops ? 1 : 2) << c.name;  // a stopped saver draws no further frame
    EXPECT_FALSE(gw::StopRequested()) << c.name;  // the next run starts afresh
  }
}

}  // namespace
}  // namespace gw::shell
