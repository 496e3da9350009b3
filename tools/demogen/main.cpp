// The demo show's generator:
//   gw_demogen assets <folder>                        pictures (JPEG) and music (WAV)
//   gw_demogen previews <folder>                      half-size PNGs of the pictures
// Both are deterministic: the same build makes the same bytes. The show's JSON names the
// assets by file name; `glimwright-tool compile` embeds them.
#include <cstdio>
#include <string>

#include "music.h"
#include "pictures.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: gw_demogen assets <folder>\n"
               "       gw_demogen previews <folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "assets" && argc == 3) {
    return demogen::WritePictures(argv[2]) && demogen::WriteMusic(argv[2]) ? 0 : 1;
  }
  if (command == "previews" && argc == 3) return demogen::WritePreviews(argv[2]) ? 0 : 1;
  return Usage();
}
