// A show played and let go gives back everything it made. The built-in demo (every slide,
// most kinds) is loaded, played through its slides twice and released, three times over on
// the headless device: the live GL textures and buffers come back to what they were before,
// the second pass makes nothing the first did not, each load makes the same number again, and
// only the slide on screen holds screen-sized scene targets.
#include <gtest/gtest.h>

#include <memory>

#include "app/screen_player.h"
#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "classes/register_all_classes.h"
#include "demo/demo_show.h"
#include "doc/store/current_store.h"
#include "platform/gfx/gl/gl_devices.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "support/render_device.h"

namespace gw::app {
namespace {

struct Counts {
  size_t textures, buffers;
  bool operator==(const Counts&) const = default;
};
Counts Live() { return {gfx::LiveGlTextureCount(), gfx::LiveGlBufferCount()}; }
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.textures << " textures, " << c.buffers << " buffers";
}

// The device keeps what was bound last (textures, vertices, indices) until something else
// is bound: let go of it, so that only what the show itself holds is counted.
void Unbind(gfx::Device& device) {
  for (int stage = 0; stage < gfx::kMaxTextureStages; ++stage) device.SetTexture(stage, nullptr);
  device.SetVertexSource(nullptr, gfx::kVertexPT);
  device.SetIndices(nullptr);
}

// Slides whose background holds its scene targets (two screen-sized render targets).
size_t SlidesHoldingSceneTargets(const DS_SlideShow_Light& show) {
  size_t n = 0;
  for (const auto& slide : show.slides) n += slide->background && slide->background->SceneTarget(0) ? 1 : 0;
  return n;
}

// Plays until the show has wrapped back to its first slide; answers the frames drawn.
int PlayOnePass(ScreenPlayer& player, gfx::Device& device, float* t) {
  DS_SlideShow_Light* show = player.slideshow();
  bool leftFirst = false;
  for (int frame = 1; frame < 2000; ++frame) {
    *t += 0.5f;
    player.Draw(device, *t);
    const size_t slide = show->CurrentSlideIndex();
    leftFirst = leftFirst || slide != 0;
    if (leftFirst && slide == 0) return frame;
  }
  return -1;
}

TEST(PlayerLifetimeRenderTest, PlayingAndReleasingTheDemoGivesBackEveryTextureAndBuffer) {
  std::unique_ptr<gfx::Device> device = test::HeadlessDevice(96, 54);
  if (!device) return;
  RegisterAllClasses();
  PlayerServices services;
  services.showBytes = [](std::span<const uint8_t>* out) {
    *out = demo::DemoShowBytes();
    return Error{kS_OK, {}};
  };
  services.picturePosition = [] { return 2; };
  SetCurrentDevice(device.get());

  const Counts before = Live();
  Counts firstLoad{}, firstPass{};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      ScreenPlayer player;
      player.SetServices(&services);
      SetCurrentScreenView(&player.view());
      float t = 0;
      ASSERT_EQ(player.Draw(*device, t).code, kS_OK);  // the start-up picture
      const Error loaded = player.Draw(*device, t);  // the show
      ASSERT_EQ(loaded.code, kS_OK) << loaded.message;
      Unbind(*device);
      ASSERT_NE(player.slideshow(), nullptr);
      ASSERT_NE(player.store(), nullptr);
      const Counts afterLoad = Live();
      EXPECT_GT(afterLoad.textures, before.textures);
      ASSERT_GT(PlayOnePass(player, *device, &t), 5);
      // Only the slide on screen keeps its scene targets: the others gave theirs back when
      // they ended.
      EXPECT_EQ(SlidesHoldingSceneTargets(*player.slideshow()), 1u);
      Unbind(*device);
      const Counts pass1 = Live();
      ASSERT_GT(PlayOnePass(player, *device, &t), 5);
      Unbind(*device);
      EXPECT_EQ(Live(), pass1) << "the second pass made what the first had not";
      if (round == 0) {
        firstLoad = afterLoad;
        firstPass = pass1;
      } else {
        EXPECT_EQ(afterLoad, firstLoad);
        EXPECT_EQ(pass1, firstPass);
      }
      SetCurrentResourceStore(nullptr);
      SetCurrentScreenView(nullptr);
    }
    Unbind(*device);
    EXPECT_EQ(Live(), before) << "what the player made outlived it";
  }
  SetCurrentDevice(nullptr);
}

}  // namespace
}  // namespace gw::app
