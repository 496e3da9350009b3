#include "platform/imgui/ui_font.h"

#include <sys/stat.h>

#include <imgui.h>

namespace gw::ui {

ImFont* AddUiFont(ImFontAtlas* atlas, float pixels) {
  // fonts-dejavu-core; the paths are fixed, nothing here comes from outside input.
  static const char* const kCandidates[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
  };
  for (const char* path : kCandidates) {
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (ImFont* font = atlas->AddFontFromFileTTF(path, pixels)) return font;
  }
  ImFontConfig config;
  config.SizePixels = 13.0f;
  return atlas->AddFontDefault(&config);
}

}  // namespace gw::ui
