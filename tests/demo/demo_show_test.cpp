// The demo show built into the saver: it loads, has the slides, pictures and music its
// template names, the tool's dump and compile give back the same bytes, and it is resource
// 107 exactly when no show is appended to the executable.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "base/ds_string.h"
#include "demo/demo_show.h"
#include "doc/guid.h"
#include "classes/register_all_classes.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "platform/audio/wav_reader.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/decode.h"
#include "resources/bundle_trailer.h"
#include "resources/executable_resources.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slideshow/screen_view.h"
#include "tools/tool_runner.h"

// Declared so RunChild can copy this process's environment into the child it spawns.
extern char** environ;

namespace {

using json = nlohmann::json;
using tooltest::Bytes;

// Reads the authored template from the path given by the GW_DEMO_TEMPLATE macro. json::parse
// throws if the text is not valid JSON.
json Template() {
  std::ifstream in(GW_DEMO_TEMPLATE);
  return json::parse(in);
}

class DemoShow : public ::testing::Test {
 protected:
  // Installs a 1920x1080 recording device and a screen view as the current ones before each test.
  // TearDown clears them in reverse order, together with the resource store, so no test sees
  // pointers left by another.
  void SetUp() override {
    gw::RegisterAllClasses();
    gw::SetCurrentDevice(&device_);
    gw::SetCurrentScreenView(&view_);
  }
  void TearDown() override {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  gw::gfx::RecordingDevice device_{1920, 1080};
  gw::ScreenView view_;
};

TEST_F(DemoShow, LoadsWithTheSlidesPicturesAndMusicOfItsTemplate) {
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  // On success, show holds the slides and store holds the embedded resources that the checks below
  // look up.
  const gw::Error error = gw::LoadSlideShow(gw::demo::DemoShowBytes(), &device_, &show, &store);
  ASSERT_EQ(error.code, gw::kS_OK) << error.message;

  const json authored = Template()["root"];
  ASSERT_EQ(show->slides.size(), authored["slides"].size());
  // Adds fade-in, display time and fade-out for each slide, giving the length of one pass through
  // the show. That total is checked against 60 to 120 seconds below.
  float pass = 0;
  bool borders = false;
  for (size_t i = 0; i < show->slides.size(); ++i) {
    const DS_SlideContainer& slide = *show->slides[i];
    const json& a = authored["slides"][i];
    EXPECT_EQ(gw::ToUtf8(slide.name.Value()), a["name"].get<std::string>());
    pass += slide.fadeIn.Value() + slide.displayTime.Value() + slide.fadeOut.Value();
    // Every picture is embedded in the show, decoded to a texture of a sensible size.
    ASSERT_NE(slide.background, nullptr);
    const auto set = store->GetTextureSet(slide.background->picture);
    ASSERT_FALSE(set->empty()) << a["name"];
    ASSERT_NE(set->Frame(0), nullptr) << a["name"];
    // Pictures must be between 1080 and 4096 pixels wide. The payload must stay under 1 MiB (1 <<
    // 20 bytes).
    EXPECT_GE(set->width, 1080u);
    EXPECT_LE(set->width, 4096u);
    EXPECT_LT(store->GetLinkData(slide.background->picture)->payload.size(), size_t{1} << 20) << a["name"];
    // A picture whose aspect differs from 9/16 by more than 0.01 does not fill the screen. At
    // least one such picture is needed to exercise the placement borders.
    if (std::abs(set->aspect - 9.0f / 16.0f) > 0.01f) borders = true;
  }
  EXPECT_TRUE(borders) << "no picture shows the placement borders";

  // Every area effect's mask is among the show's GUID images and became a texture.
  size_t masks = 0;
  // Every object with an "fx" entry names its mask by GUID text. The mask must parse, exist in the
  // store as a texture and have a width. The count must equal the template's list of embedded
  // images.
  for (const json& slide : authored["slides"]) {
    for (const json& object : slide["objects"]) {
      if (!object.contains("fx")) continue;
      gw::Guid guid;
      ASSERT_TRUE(gw::GuidFromString(gw::FromUtf8(object["fx"]["maskId"].get<std::string>()), guid));
      const TextureInfo mask = store->GetImageTexture(guid);
      EXPECT_NE(mask.texture, nullptr) << object["class"];
      EXPECT_GT(mask.width, 0u) << object["class"];
      ++masks;
    }
  }
  EXPECT_EQ(masks, Template()["resources"]["embeddedImages"].size());
  EXPECT_GE(pass, 60.0f);
  EXPECT_LE(pass, 120.0f);

  // The playlist: the generated tracks, in order, each a WAV of 20 to 30 seconds.
  ASSERT_EQ(show->audioFiles.size(), authored["audioFiles"].size());
  ASSERT_GE(show->audioFiles.size(), 2u);
  for (size_t i = 0; i < show->audioFiles.size(); ++i) {
    const DS_AudioFile& file = *show->audioFiles[i];
    EXPECT_EQ(gw::ToUtf8(file.fileName), authored["audioFiles"][i]["fileName"].get<std::string>());
    const gw::audio::WavResult wav = gw::audio::ReadWav(file.data.bytes);
    ASSERT_TRUE(wav.ok) << wav.error.message;
    const double seconds = static_cast<double>(wav.sound.FrameCount()) / wav.sound.format.sampleRate;
    EXPECT_GE(seconds, 20.0) << gw::ToUtf8(file.fileName);
    EXPECT_LE(seconds, 30.0) << gw::ToUtf8(file.fileName);
  }
}

TEST_F(DemoShow, EverySlideCanBePlayed) {
  std::unique_ptr<DS_SlideShow_Light> show;
  std::unique_ptr<DS_DocResManager> store;
  ASSERT_EQ(gw::LoadSlideShow(gw::demo::DemoShowBytes(), &device_, &show, &store).code, gw::kS_OK);
  // CreateObjects must run before Update and Render.
  show->CreateObjects();
  // Step through one whole pass and into the next: each slide becomes current in turn.
  std::vector<size_t> seen;
  for (float t = 0; t < 200.0f && seen.size() <= show->slides.size(); t += 0.25f) {
    show->Update(t);
    show->Render(false);
    if (seen.empty() || seen.back() != show->CurrentSlideIndex()) seen.push_back(show->CurrentSlideIndex());
  }
  ASSERT_EQ(seen.size(), show->slides.size() + 1);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % show->slides.size());
}

// The demo bytes go into a scratch file. The tool dumps them to JSON on standard output, and that
// text is compiled back into a show. The result must equal the original bytes exactly.
TEST(DemoShowTool, DumpThenCompileGivesTheSameBytes) {
  tooltest::ScratchDir dir;
  const std::span<const uint8_t> bytes = gw::demo::DemoShowBytes();
  tooltest::WriteFile(dir.Path("demo.show"), Bytes(bytes.begin(), bytes.end()));
  const tooltest::Result dumped = tooltest::RunTool({"dump", dir.Path("demo.show")});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  tooltest::WriteText(dir.Path("demo.json"), dumped.out);
  const tooltest::Result compiled = tooltest::RunTool({"compile", dir.Path("demo.json"), "-o", dir.Path("again.show")});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_TRUE(tooltest::ReadFile(dir.Path("again.show")) == Bytes(bytes.begin(), bytes.end()));
}

// ---- resource 107 ----

constexpr const char* kChildVariable = "GW_DEMO_EXPECT_APPENDED_BYTES";

TEST(DemoShowResource, IsTheShowWhenNothingIsAppended) {
  // With nothing appended to this executable, the lookup must return the embedded span itself, the
  // same data pointer and size. With an empty embedded show, nothing is found and loading fails
  // with kE_MediaNotFound.
  gw::res::SetEmbeddedShow(gw::demo::DemoShowBytes());
  const std::span<const uint8_t> found = gw::res::FindExecutableResource(gw::res::kShowId);
  EXPECT_EQ(found.data(), gw::demo::DemoShowBytes().data());
  EXPECT_EQ(found.size(), gw::demo::DemoShowBytes().size());
  std::span<const uint8_t> loaded;
  EXPECT_EQ(gw::res::LoadShowResource(&loaded).code, gw::kS_OK);
  EXPECT_EQ(loaded.data(), found.data());

  gw::res::SetEmbeddedShow({});
  EXPECT_TRUE(gw::res::FindExecutableResource(gw::res::kShowId).empty());
  EXPECT_EQ(gw::res::LoadShowResource(&loaded).code, gw::kE_MediaNotFound);
}

// Runs in a copy of this test program that carries an appended show (see below).
TEST(DemoShowResource, ChildSeesTheAppendedShow) {
  // The child run is selected by this variable. "damaged" means no show may be found and loading
  // must fail. Any other value is the expected size of the appended show, whose data must not be
  // the embedded demo.
  const char* expected = std::getenv(kChildVariable);
  if (expected == nullptr) GTEST_SKIP() << "runs only inside the bundled copy";
  gw::res::SetEmbeddedShow(gw::demo::DemoShowBytes());
  const std::span<const uint8_t> found = gw::res::FindExecutableResource(gw::res::kShowId);
  if (std::string(expected) == "damaged") {
    EXPECT_TRUE(found.empty());
    std::span<const uint8_t> loaded;
    const gw::Error error = gw::res::LoadShowResource(&loaded);
    EXPECT_EQ(error.code, gw::kE_MediaNotFound);
  } else {
    EXPECT_EQ(found.size(), std::stoul(expected));
    EXPECT_NE(found.data(), gw::demo::DemoShowBytes().data());
  }
}

// Runs program with the current environment plus the child variable, and filters the tests down to
// the child test alone. It waits for the child and returns its exit status. It returns -1 if
// spawning fails or the child does not exit normally, so a crash counts as a failure.
int RunChild(const std::string& program, const std::string& expectation) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildVariable) + "=" + expectation);
  // envp holds pointers into the strings of env, so env must outlive the spawn. Both envp and argv
  // end with nullptr, as posix_spawn requires.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=DemoShowResource.ChildSeesTheAppendedShow";
  std::vector<char*> argv{const_cast<char*>(program.c_str()), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Copies this test binary, appends 4096 arbitrary bytes and the trailer MakeBundleTrailer builds
// for them, marks the copy executable and runs it. The child must find a 4096-byte show. The
// second copy flips one byte inside the appended payload, so its trailer check fails; the child
// must then find nothing rather than fall back to the embedded demo.
TEST(DemoShowResource, AnAppendedShowTakesPrecedenceAndADamagedOneIsNotReplaced) {
  tooltest::ScratchDir dir;
  // The executable's own bytes are read through /proc/self/exe, a Linux path.
  const Bytes self = tooltest::ReadFile("/proc/self/exe");
  ASSERT_FALSE(self.empty());
  const Bytes other(4096, 0x5A);  // the reader does not parse the show; any bytes will do
  const std::vector<uint8_t> trailer = gw::res::MakeBundleTrailer(other);

  Bytes bundled = self;
  bundled.insert(bundled.end(), other.begin(), other.end());
  bundled.insert(bundled.end(), trailer.begin(), trailer.end());
  tooltest::WriteFile(dir.Path("bundled"), bundled);
  chmod(dir.Path("bundled").c_str(), 0700);
  EXPECT_EQ(RunChild(dir.Path("bundled"), std::to_string(other.size())), 0);

  Bytes damaged = bundled;
  damaged[self.size() + 7] ^= 0xFF;  // the checksum no longer matches
  tooltest::WriteFile(dir.Path("damaged"), damaged);
  chmod(dir.Path("damaged").c_str(), 0700);
  EXPECT_EQ(RunChild(dir.Path("damaged"), "damaged"), 0);
}

}  // namespace
