// The player on the built-in demo show for many passes, headless, at an accelerated clock:
// the resident memory after each pass through every slide, the peak, and the live GL
// textures and buffers. A saver runs for hours; its memory must stay flat.
//
//   long_run [passes=20] [seconds per frame=0.25] [width=1920] [height=1080]
//
// Prints one line per pass and a summary; exits 1 when the memory after the second pass
// grows by more than 2 MB over the run.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

#include "app/screen_player.h"
#include "backgrounds/current_device.h"
#include "base/heap_settings.h"
#include "classes/register_all_classes.h"
#include "demo/demo_show.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/texture_set.h"
#include "platform/gfx/gl/gl_devices.h"
#include "platform/gfx/resources.h"
#include "show/ds_slide_show_light.h"

namespace {

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Arg(int argc, char** argv, int i, double fallback) {
  if (argc <= i) return fallback;
  const double v = std::atof(argv[i]);
  return v > 0 ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = static_cast<int>(Arg(argc, argv, 1, 20));
  const float step = static_cast<float>(Arg(argc, argv, 2, 0.25));
  const auto width = static_cast<uint32_t>(Arg(argc, argv, 3, 1920));
  const auto height = static_cast<uint32_t>(Arg(argc, argv, 4, 1080));

  // As the saver does (GW_DEFAULT_HEAP=1 leaves the C library's default, to compare).
  const char* defaultHeap = std::getenv("GW_DEFAULT_HEAP");
  if (!defaultHeap || std::string_view(defaultHeap) != "1") gw::KeepLargeBlocksReturnable();
  gw::RegisterAllClasses();
  gw::Error error;
  auto device = gw::gfx::CreateHeadlessDevice(width, height, &error);
  if (!device) {
    std::fprintf(stderr, "no headless device: %s\n", error.message.c_str());
    return 2;
  }
  gw::app::PlayerServices services;
  services.showBytes = [](std::span<const uint8_t>* out) {
    *out = gw::demo::DemoShowBytes();
    return gw::Error{gw::kS_OK, {}};
  };
  services.picturePosition = [] { return 2; };
  gw::app::ScreenPlayer player;
  player.SetServices(&services);
  gw::SetCurrentDevice(device.get());
  gw::SetCurrentScreenView(&player.view());

  std::printf("start: %.1f MB resident\n", ResidentMb());
  float t = 0;
  for (int frame = 0; frame < 2; ++frame) {
    gw::Error e = player.Draw(*device, t);
    if (e.code != gw::kS_OK) {
      std::fprintf(stderr, "the demo does not load: %s\n", e.message.c_str());
      return 2;
    }
  }
  if (player.store()) SetCurrentResourceStore(player.store());
  std::printf("loaded: %.1f MB resident, %zu textures, %zu buffers\n", ResidentMb(), gw::gfx::LiveGlTextureCount(),
              gw::gfx::LiveGlBufferCount());

  DS_SlideShow_Light* show = player.slideshow();
  if (!show) return 2;
  double afterSecond = 0, last = 0;
  long frames = 0;
  for (int pass = 1; pass <= passes; ++pass) {
    // A pass ends when the show wraps back to its first slide.
    bool leftFirst = false;
    for (;;) {
      t += step;
      player.Draw(*device, t);
      device->Present();
      ++frames;
      const size_t slide = show->CurrentSlideIndex();
      if (slide != 0) leftFirst = true;
      if (leftFirst && slide == 0) break;
      if (frames > 10'000'000) return 2;
    }
    last = ResidentMb();
    if (pass == 2) afterSecond = last;
    std::printf("pass %2d: t %7.1f s, %.1f MB resident, peak %.1f MB, %zu textures, %zu buffers\n", pass, t, last,
                PeakMb(), gw::gfx::LiveGlTextureCount(), gw::gfx::LiveGlBufferCount());
    std::fflush(stdout);
  }
  const double growth = passes >= 2 ? last - afterSecond : 0;
  const double peak = PeakMb();
  std::printf("summary: %d passes, %ld frames, growth after pass 2: %+.1f MB, peak %.1f MB\n", passes, frames, growth,
              peak);
  // The show's own pictures decoded (4 bytes a pixel of their full size), after the peak was
  // taken: asking for a set makes the textures of any not used yet.
  std::set<const gw::gfx::Texture*> seen;
  double decoded = 0;
  if (DS_DocResManager* store = player.store()) {
    for (const ResourceKey& key : store->Keys()) {
      const auto set = store->GetTextureSet(key);
      if (!set) continue;
      for (const auto& texture : set->textures) {
        if (!texture || !seen.insert(texture.get()).second) continue;
        decoded += 4.0 * texture->Width() * texture->Height();
      }
    }
  }
  decoded /= 1024.0 * 1024.0;
  std::printf("pictures of the show: %zu, %.1f MB decoded; peak target (decoded x 1.5 + 150 MB): %.1f MB\n",
              seen.size(), decoded, decoded * 1.5 + 150.0);
  SetCurrentResourceStore(nullptr);
  gw::SetCurrentScreenView(nullptr);
  gw::SetCurrentDevice(nullptr);
  return growth > 2.0 ? 1 : 0;
}
