/*
 * Builds the JSON form of small shows and compiles it with the tool. SolidPng gives picture bytes.
 * EmbeddedPicture wraps them as a resource-table entry with a base64 payload, and Key gives the
 * matching name-and-number reference a slide uses, so both need the same path and number. Slide
 * nests a picture and border into a background with a camera, Show puts slides and files under
 * root and resources, and CompileShow writes the JSON and runs compile on it.
 */
#include "tools/show_builder.h"

#include <gtest/gtest.h>

#include "doc/base64.h"
#include "support/test_pictures.h"

namespace tooltest {

Bytes SolidPng(uint32_t w, uint32_t h, uint32_t argb) {
  return gw::test::PngOf(w, h, [argb](uint32_t, uint32_t) { return argb; });
}

json Key(const std::string& path, int64_t number) { return {{"name", path}, {"number", number}}; }

json EmbeddedPicture(const std::string& path, int64_t number, const Bytes& bytes) {
  // The link's size is the raw byte count while the payload is its base64 text, so a 3-byte file
  // has size 3 and a 4-character payload.
  const json link = {{"resourceId", 0},
                     {"moduleName", ""},
                     {"size", bytes.size()},
                     {"payload", gw::Base64Encode(bytes.data(), bytes.size())},
                     {"path", path}};
  return {{"name", path}, {"number", number}, {"links", json::array({link})}};
}

json Slide(const json& picture, const json& border, double fadeIn, double display, double fadeOut, int cameraMode) {
  const json camera = {{"class", "DSM_Camera"}, {"version", 3}, {"mode", cameraMode}, {"borderPicture", border}};
  return {{"class", "DS_SlideContainer"},
          {"version", 5},
          {"fadeIn", fadeIn},
          {"displayTime", display},
          {"fadeOut", fadeOut},
          {"background", {{"class", "DS_2D_Light"}, {"version", 3}, {"picture", picture}, {"camera", camera}}}};
}

json Show(const json& slides, const json& files) {
  return {{"root", {{"class", "DS_SlideShow_Light"}, {"version", 1}, {"slides", slides}}},
          {"resources", {{"class", "DS_DocResManager"}, {"version", 3}, {"embeddedFiles", files}}}};
}

Bytes CompileShow(const json& show, const ScratchDir& dir, const std::string& name) {
  // The JSON input sits beside the output in the same scratch folder, named after it with .json
  // added.
  const std::string input = dir.Path(name + ".json"), output = dir.Path(name);
  WriteText(input, show.dump());
  const Result r = RunTool({"compile", input, "-o", output});
  EXPECT_EQ(r.status, 0) << r.err;
  // A failed compile still lets the test run on after EXPECT_EQ, so it returns empty bytes instead
  // of reading an output that may not exist.
  return r.status == 0 ? ReadFile(output) : Bytes{};
}

}  // namespace tooltest
