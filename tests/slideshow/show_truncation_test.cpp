// A small but complete show (two slides, a camera on a path, a scene object, an embedded
// picture and an audio file) cut at every length and with every byte flipped: a cut show is
// refused with the media error naming where and in which class reading stopped, and leaves
// the show, the store and the current store as they were; a damaged one loads or is refused,
// and if it loads it plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backgrounds/background_fixture.h"
#include "backgrounds/ds_2d_light.h"
#include "base/hresult.h"
#include "doc/read_project.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slide_test_kind.h"
#include "slideshow/screen_view.h"

namespace gw::test {
namespace {

// The class names that can be on the reader's stack when a cut is met.
constexpr const char* kClasses[] = {"DS_SlideShow_Light", "DS_SlideContainer", "DS_2D_Light", "DSM_Camera",
                                    "TestCountingObject", "DS_AudioFile",       "DS_DocResManager"};

class ShowTruncationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    bytes_ = WriteSmallShow();
  }

  // Two slides over one embedded picture; the first with its camera on a two-point path and
  // a scene object, the second with a sound description; one audio file.
  std::vector<uint8_t> WriteSmallShow() {
    TestStore pictures(device_);
    CurrentScope scope(&device_, &view_, &pictures.store);
    const ResourceKey picture = pictures.AddSolid(8, 4, 0xFF2080C0u);
    DS_SlideShow_Light show;
    for (int i = 0; i < 2; ++i) {
      auto slide = std::make_shared<DS_SlideContainer>();
      slide->fadeIn.Set(0.5f);
      slide->displayTime.Set(1.0f);
      slide->fadeOut.Set(0.5f);
      slide->name.Set(i == 0 ? u"Harbour" : u"Dunes");
      slide->background = std::make_shared<DS_2D_Light>();
      slide->background->picture.Load(picture);
      if (i == 0) {
        DSM_Camera& camera = slide->background->camera;
        camera.mode.Set(2);
        camera.viewWidth.Set(4);
        camera.viewHeight.Set(2);
        for (float x : {2.0f, 6.0f}) {
          auto key = std::make_shared<CameraKeyPoint>();
          key->position.Set(D3DXVECTOR3{x, 2.0f, 0.0f});
          key->duration.Set(1.5f);
          camera.keyPoints.push_back(key);
        }
        auto object = std::make_unique<CountingDescription>();
        object->value = 42;
        slide->objectDescriptions.push_back(std::move(object));
      } else {
        slide->soundDescriptions.push_back(std::make_unique<CountingDescription>());
      }
      show.slides.push_back(slide);
    }
    auto audio = std::make_shared<DS_AudioFile>();
    audio->fileName = u"C:\\music\\tide.mp3";
    audio->data.name = u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    audio->data.bytes = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    show.audioFiles.push_back(audio);
    return WriteProject(show, pictures.store);
  }

  // Loads `n` bytes of the show over a show and store already playing; a refused load must
  // leave both, and the current store, untouched.
  Error LoadOver(std::span<const uint8_t> bytes) {
    std::unique_ptr<DS_SlideShow_Light> show = std::make_unique<DS_SlideShow_Light>();
    std::unique_ptr<DS_DocResManager> store = std::make_unique<DS_DocResManager>(&device_);
    SetCurrentResourceStore(store.get());
    const DS_SlideShow_Light* showBefore = show.get();
    const DS_DocResManager* storeBefore = store.get();
    const Error error = LoadSlideShow(bytes, &device_, &show, &store);
    if (error.code != kS_OK) {
      EXPECT_EQ(show.get(), showBefore);
      EXPECT_EQ(store.get(), storeBefore);
      EXPECT_EQ(CurrentResourceStore(), storeBefore);
    } else {
      EXPECT_NE(show.get(), showBefore);
      EXPECT_EQ(CurrentResourceStore(), store.get());
      Play(*show);
    }
    SetCurrentResourceStore(nullptr);
    return error;
  }

  // A few frames across the slide switch and a device loss.
  static void Play(DS_SlideShow_Light& show) {
    show.CreateObjects();
    show.SetPicturePosition(1);
    for (int frame = 0; frame < 6; ++frame) {
      show.Update(0.9f * static_cast<float>(frame));
      show.Render(false);
      if (frame == 3) {
        show.OnDeviceLost();
        show.OnDeviceReset();
      }
    }
  }

  gfx::RecordingDevice device_{64, 48};
  ScreenView view_;
  CurrentScope scope_{&device_, &view_};  // each test sets and clears the current store itself
  std::vector<uint8_t> bytes_;
};

TEST_F(ShowTruncationTest, TheWholeShowLoadsAndPlays) {
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  const Error error = LoadSlideShow(bytes_, &device_, &show, &store);
  ASSERT_EQ(error.code, kS_OK) << error.message;
  ASSERT_EQ(show->slides.size(), 2u);
  const DS_SlideContainer& first = *show->slides[0];
  EXPECT_EQ(first.background->camera.keyPoints.size(), 2u);
  ASSERT_EQ(first.objectDescriptions.size(), 1u);
  EXPECT_EQ(static_cast<const CountingDescription&>(*first.objectDescriptions[0]).value, 42);
  EXPECT_EQ(show->audioFiles.size(), 1u);
  EXPECT_EQ(store->FileKeyCount(), 1u);
  EXPECT_TRUE(store->GetTextureSet(first.background->picture)->Frame(0)) << "the picture was made";

  device_.ClearCalls();
  Play(*show);
  size_t draws = 0;
  for (const auto& call : device_.Calls()) draws += call.kind == gfx::RecordedCall::Kind::Draw ||
                                                    call.kind == gfx::RecordedCall::Kind::DrawUP;
  EXPECT_GT(draws, 0u) << "the loaded show draws";
}

TEST_F(ShowTruncationTest, EveryCutIsRefusedNamingTheOffsetAndTheClass) {
  ASSERT_GT(bytes_.size(), 200u);
  for (size_t n = 0; n < bytes_.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    const Error error = LoadOver(std::span(bytes_.data(), n));
    ASSERT_EQ(error.code, kE_MediaNotFound) << error.message;
    EXPECT_EQ(ErrorMessageFor(error.code).text, "Could not load required media.");
    EXPECT_NE(error.message.find("byte offset"), std::string::npos) << error.message;
    bool namesClass = false;
    for (const char* c : kClasses) namesClass = namesClass || error.message.find(c) != std::string::npos;
    // Before the root's name has been read there is no class yet: the header is named.
    const bool inHeader = error.message.find("header") != std::string::npos;
    EXPECT_TRUE(namesClass || inHeader) << error.message;
  }
}

TEST_F(ShowTruncationTest, EveryFlippedByteLoadsOrIsRefused) {
  size_t loaded = 0;
  for (size_t i = 0; i < bytes_.size(); ++i) {
    SCOPED_TRACE("byte " + std::to_string(i) + " flipped");
    std::vector<uint8_t> damaged = bytes_;
    damaged[i] ^= 0xFF;
    const Error error = LoadOver(damaged);
    if (error.code == kS_OK) {
      ++loaded;
    } else {
      EXPECT_EQ(error.code, kE_MediaNotFound) << error.message;
      EXPECT_FALSE(error.message.empty());
    }
  }
  // Flips inside values (timings, pixels, names) still load; flips of counts and lengths do not.
  EXPECT_GT(loaded, 0u);
  EXPECT_LT(loaded, bytes_.size());
}

}  // namespace
}  // namespace gw::test
