// The application on the shell's fake platform: frames are scripted through the fake
// windows' idle hook, drawing goes to a recording device, music to the fake mixer.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/vavir_screensaver.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "doc/read_project.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/audio/fake_mixer.h"
#include "platform/gfx/recording_device.h"
#include "shell/fakes.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "support/temp_folder.h"

namespace gw::app {
namespace {

using shell::testing::DeviceLog;
using shell::testing::FakeDisplay;
using shell::testing::FakePlatform;
using shell::testing::HardwareAdapter;

constexpr uint32_t kWindowWidth = 600, kWindowHeight = 400;  // the fake test window's client size

// A fake render-unit device that draws on a recording device.
class DrawingDevice : public shell::testing::FakeDevice {
 public:
  DrawingDevice(DeviceLog& log, const shell::PresentParameters& pp, gfx::RecordingDevice** last)
      : FakeDevice(log, pp), gfx_(pp.width ? pp.width : kWindowWidth, pp.height ? pp.height : kWindowHeight) {
    *last = &gfx_;
  }
  void* gfxDevice() override { return &gfx_; }

 private:
  gfx::RecordingDevice gfx_;
};

class DrawingDisplay : public FakeDisplay {
 public:
  explicit DrawingDisplay(gfx::RecordingDevice** last) : last_(last) {}
  HRESULT CreateDevice(int a, shell::DeviceType t, shell::WindowHandle, uint32_t behaviour,
                       const shell::PresentParameters& pp, std::unique_ptr<shell::SaverDevice>* device) override {
    calls.push_back({a, t, behaviour, pp});
    *device = std::make_unique<DrawingDevice>(*log, pp, last_);
    return kS_OK;
  }

 private:
  gfx::RecordingDevice** last_;
};

// A one-slide show with the given audio files (name, bytes), as stream bytes.
std::vector<uint8_t> ShowBytes(const std::vector<std::string>& audioNames) {
  DS_SlideShow_Light show;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->background = std::make_shared<DS_2D_Light>();
  show.slides.push_back(slide);
  for (const std::string& name : audioNames) {
    auto file = std::make_shared<DS_AudioFile>();
    file->fileName = FromUtf8(name);
    file->data.name = u"C:\\music\\" + FromUtf8(name);
    file->data.bytes = {1, 2, 3, 4};
    show.audioFiles.push_back(file);
  }
  DS_DocResManager resources;
  return WriteProject(show, resources);
}

shell::SaverEvent Event(shell::EventKind kind, int code = 0) {
  shell::SaverEvent e;
  e.kind = kind;
  e.code = code;
  return e;
}

struct AppTest : ::testing::Test {
  FakePlatform platform;
  audio::FakeMixer mixer;
  gfx::RecordingDevice* gfx = nullptr;  // the last device made
  std::vector<uint8_t> show = ShowBytes({});
  sound::SoundPreferences preferences;
  int picturePosition = 2;
  gw::test::TempConfigDir config;  // settings are written to a fresh folder

  void SetUp() override {
    platform.makeDisplay = [this] {
      auto d = std::make_unique<DrawingDisplay>(&gfx);
      shell::testing::FakeAdapter a = HardwareAdapter({{640, 480}, {1280, 1024}});
      for (auto& [type, kind] : a.kinds) kind.caps.bumpEnvMap = kind.caps.signedTwoChannelTextures = true;
      d->adapters = {a};
      return d;
    };
  }

  // The saver over the fakes, reading `show` and `preferences` of this fixture.
  std::unique_ptr<CVavirScreensaver> MakeSaver(bool withShow = true) {
    auto saver = std::make_unique<CVavirScreensaver>(platform, &mixer);
    if (withShow) {
      saver->services().showBytes = [this](std::span<const uint8_t>* out) {
        *out = show;
        return Error{kS_OK, {}};
      };
    }
    saver->services().readSoundPreferences = [this] { return preferences; };
    saver->services().picturePosition = [this] { return picturePosition; };
    return saver;
  }

  // Runs the test mode; `step(frame)` runs before each frame (1 = the first) and answers
  // false to end the run. Frames are counted by the device's presents.
  void RunFrames(CVavirScreensaver& saver, const std::function<bool(int)>& step) {
    ASSERT_EQ(saver.Prepare(u"glimwright /t"), kS_OK);
    int last = 0;
    const int before = platform.log.presents;  // the fixture's log counts every run's frames
    platform.win.onIdle = [&](shell::testing::FakeWindows& w) {
      if (saver.errorFlag()) {
        ADD_FAILURE() << "error screen: 0x" << std::hex << saver.errorCode();
        w.events.push_back(Event(shell::EventKind::Quit));
        return;
      }
      // Events queued by a step come back here before the next frame: one step per frame.
      const int frame = platform.log.presents - before + 1;
      if (frame == last) return;
      last = frame;
      if (!step(frame)) w.events.push_back(Event(shell::EventKind::Quit));
    };
    saver.Run();
  }
};

TEST_F(AppTest, SplashOnTheFirstFrameShowOnTheSecondThenPlays) {
  picturePosition = 1;  // fit
  auto saver = MakeSaver();
  ScreenPlayer& player = saver->player(0);
  RunFrames(*saver, [&](int frame) {
    if (frame == 2) {
      // The first frame drew the start-up picture and nothing else.
      EXPECT_TRUE(player.splashShown());
      EXPECT_FALSE(player.loaded());
      EXPECT_EQ(gfx->CallNames(), (std::vector<std::string>{"BeginScene", "Clear", "Draw", "EndScene"}));
      const auto draws = gfx->Draws();
      if (draws.size() == 1) {
        const gfx::RecordedCall& quad = *draws[0];
        EXPECT_EQ(quad.primitive, gfx::PrimitiveType::TriangleStrip);
        EXPECT_EQ(quad.primitiveCount, 2u);
        EXPECT_EQ(quad.format, gfx::kVertexRhwCT);
        EXPECT_NE(quad.state.textures[0], nullptr) << "the start-up picture is on stage 0";
        EXPECT_EQ(quad.state.samplers[0].minFilter, gfx::Filter::Linear);
        // A square of two thirds of the height, centred: 400 * 2/3 = 266.67.
        const float side = kWindowHeight * 2.0f / 3.0f;
        const auto tl = quad.Vertex<gfx::VertexRhwCT>(1), br = quad.Vertex<gfx::VertexRhwCT>(2);
        EXPECT_NEAR(tl.x, (kWindowWidth - side) / 2, 0.01);
        EXPECT_NEAR(tl.y, (kWindowHeight - side) / 2, 0.01);
        EXPECT_NEAR(br.x - tl.x, side, 0.01);
        EXPECT_NEAR(br.y - tl.y, side, 0.01);
        EXPECT_EQ(tl.color >> 24, 0xFFu);
      }
      gfx->ClearCalls();
    } else if (frame == 3) {
      // The second frame read the show and drew nothing.
      EXPECT_TRUE(player.loaded());
      EXPECT_NE(player.slideshow(), nullptr);
      EXPECT_TRUE(gfx->CallNames().empty());
      EXPECT_EQ(CurrentResourceStore(), player.store());
      gfx->ClearCalls();
    } else if (frame == 4) {
      // From the third frame on the slideshow plays: a scene with the show's drawing.
      const auto names = gfx->CallNames();
      EXPECT_GE(names.size(), 3u);
      if (names.empty()) return false;
      EXPECT_EQ(names.front(), "BeginScene");
      EXPECT_EQ(names.back(), "EndScene");
      EXPECT_FALSE(gfx->Draws().empty());
      EXPECT_EQ(player.slideshow()->CurrentSlideIndex(), 0u);
      EXPECT_EQ(saver->currentPlayer(), &player);
      EXPECT_EQ(CurrentDevice(), gfx);
      EXPECT_EQ(CurrentScreenView(), &player.view());
      EXPECT_EQ(player.view().PlacementMode(), 1) << "the picture position preference places the picture";
      return false;
    }
    return true;
  });
  EXPECT_FALSE(saver->errorFlag());
  EXPECT_EQ(platform.log.presents, 3);
}

TEST_F(AppTest, AShowThatCannotBeReadEndsOnTheMediaErrorScreen) {
  struct Case {
    const char* name;
    bool withShow;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> truncated = ShowBytes({"a.mp3"});
  truncated.resize(truncated.size() / 2);
  const Case cases[] = {
      {"no show in the executable", false, {}},
      {"garbage", true, {0xFF, 0xFE, 0xFF, 0x03, 'x', 0}},
      {"truncated", true, truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show = c.bytes;
    platform.win.errorPaints = 0;
    auto saver = MakeSaver(c.withShow);
    ASSERT_EQ(saver->Prepare(u"glimwright /t"), kS_OK);
    int idle = 0;
    platform.win.onIdle = [&](shell::testing::FakeWindows& w) {
      // Two frames and then a while on the error screen.
      if (++idle > 40 || platform.win.errorPaints > 0) w.events.push_back(Event(shell::EventKind::Quit));
    };
    saver->Run();
    EXPECT_TRUE(saver->errorFlag());
    EXPECT_EQ(saver->errorCode(), kE_MediaNotFound);
    EXPECT_GT(platform.win.errorPaints, 0);
    EXPECT_EQ(platform.win.lastText, "Could not load required media.");
    EXPECT_TRUE(saver->player(0).loaded());
    EXPECT_EQ(saver->player(0).slideshow(), nullptr);
  }
}

// The music's order: a completion (code 1) plays the next file, the list repeats, one file
// loops in place, other codes and a show without music do nothing.
TEST_F(AppTest, MusicFollowsCompletionEvents) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> expected;  // the music stream's calls after opening
  };
  const Case cases[] = {
      {"three files",
       {"one.mp3", "two.mp3", "three.mp3"},
       {"play C:\\music\\one.mp3", "play C:\\music\\two.mp3", "play C:\\music\\three.mp3", "play C:\\music\\one.mp3",
        "play C:\\music\\two.mp3", "play C:\\music\\three.mp3", "play C:\\music\\one.mp3"}},
      {"one file", {"only.mp3"}, {"play C:\\music\\only.mp3", "rewind", "rewind", "rewind", "rewind", "rewind", "rewind"}},
      {"no files", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show = ShowBytes(c.files);
    mixer.fakeMusic().calls.clear();
    auto saver = MakeSaver();
    RunFrames(*saver, [&](int frame) {
      if (frame == 3) {
        // Other codes are not completions.
        platform.win.events.push_back(Event(shell::EventKind::MediaEvent, 2));
        platform.win.events.push_back(Event(shell::EventKind::MediaEvent, -1));
        for (int i = 0; i < 6; ++i) platform.win.events.push_back(Event(shell::EventKind::MediaEvent, 1));
      }
      return frame < 4;
    });
    std::vector<std::string> played;
    for (const std::string& call : mixer.fakeMusic().calls) {
      if (call.starts_with("play") || call == "rewind") played.push_back(call);
    }
    EXPECT_EQ(played, c.expected);
    EXPECT_EQ(mixer.fakeMusic().calls.front(), "open");
  }
}

TEST_F(AppTest, PreferencesSetTheLevelsWhenTheShowStarts) {
  struct Case {
    sound::SoundPreferences preferences;
    int musicLevel, masterLevel;
  };
  const Case cases[] = {
      {{100, 50, 0}, 0, 0},
      {{0, 50, 0}, -4000, -5000},
      {{60, 50, 1}, -10000, -10000},  // muted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preferences.volume);
    preferences = c.preferences;
    show = ShowBytes({"one.mp3"});
    auto saver = MakeSaver();
    RunFrames(*saver, [&](int frame) {
      if (frame == 3) {
        EXPECT_EQ(mixer.fakeMusic().level, c.musicLevel);
        EXPECT_EQ(mixer.fakeSound().MasterLevel(), c.masterLevel);
      }
      return frame < 3;
    });
  }
}

// After a device reset the show goes on: its device objects are made again, the music
// starts again from the first file, and a muted output stays muted.
TEST_F(AppTest, DeviceResetRestoresTheShowAndItsMusic) {
  preferences.mute = 1;
  show = ShowBytes({"one.mp3", "two.mp3"});
  auto saver = MakeSaver();
  RunFrames(*saver, [&](int frame) {
    if (frame == 3) {
      platform.win.events.push_back(Event(shell::EventKind::MediaEvent, 1));  // "two" plays
      platform.log.cooperative = {shell::kE_DeviceNotReset};
      mixer.fakeMusic().calls.clear();
    } else if (frame == 5) {
      const std::vector<std::string> expected = {"play C:\\music\\two.mp3", "level -10000", "stop", "release",
                                                 "open", "play C:\\music\\one.mp3", "level -10000"};
      EXPECT_EQ(mixer.fakeMusic().calls, expected);
      EXPECT_EQ(mixer.fakeSound().MasterLevel(), -10000);
      EXPECT_EQ(platform.log.resets, 1);
      EXPECT_FALSE(saver->errorFlag());
      return false;
    }
    return true;
  });
}

TEST_F(AppTest, AcceptsOnlyDevicesWithBumpMappingAndSignedTwoChannelTextures) {
  auto saver = MakeSaver();
  for (bool bump : {false, true}) {
    for (bool signedTextures : {false, true}) {
      shell::DeviceCaps caps;
      caps.bumpEnvMap = bump;
      caps.signedTwoChannelTextures = signedTextures;
      EXPECT_EQ(saver->AcceptDevice(caps, 0, shell::Format::X8R8G8B8), bump && signedTextures ? kS_OK : kE_FAIL)
          << bump << signedTextures;
    }
  }
  // Without any acceptable device the saver cannot start.
  platform.makeDisplay = [this] {
    auto d = std::make_unique<DrawingDisplay>(&gfx);
    d->adapters = {HardwareAdapter({{640, 480}})};
    return d;
  };
  auto plain = MakeSaver();
  plain->Prepare(u"glimwright /t");
  EXPECT_TRUE(plain->errorFlag());
  EXPECT_EQ(plain->errorCode(), kE_NoCompatibleDevices);
}

TEST_F(AppTest, PreviewPlaysWithoutMusic) {
  show = ShowBytes({"one.mp3"});
  auto saver = MakeSaver();
  const shell::WindowHandle host = 7;
  platform.win.windows[host] = {"host", {0, 0, 320, 240}, 0};
  ASSERT_EQ(saver->Prepare(u"glimwright /p 7"), kS_OK);
  platform.win.onIdle = [&](shell::testing::FakeWindows& w) {
    if (platform.log.presents >= 3) w.events.push_back(Event(shell::EventKind::Quit));
  };
  saver->Run();
  EXPECT_TRUE(saver->player(0).loaded());
  EXPECT_FALSE(saver->errorFlag());
  for (const std::string& call : mixer.fakeMusic().calls) EXPECT_FALSE(call.starts_with("play")) << call;
}

}  // namespace
}  // namespace gw::app
