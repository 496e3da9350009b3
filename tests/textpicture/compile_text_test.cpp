// `glimwright-tool compile` run as a process: a text given in the JSON gets its picture in
// the show; dump then compile gives the same bytes, keeping the picture as it is (a picture
// that exists is never drawn again, even when the text changed); a text that cannot have a
// picture is a warning, not a failed compile.
#include <gtest/gtest.h>

#include <string>

#include "doc/base64.h"
#include "platform/image/decode.h"
#include "tools/show_builder.h"

namespace {

using tooltest::Bytes;
using tooltest::json;
using tooltest::ScratchDir;

constexpr const char* kGuid = "{5E7A1C00-0000-4000-8000-00000000A001}";

json StaticText(const std::string& text, unsigned w, unsigned h, const std::string& guid) {
  return {{"class", "DS_StaticTextConstructor"},
          {"version", 3},
          {"text", text},
          {"font", {{"height", 36}, {"weight", 700}, {"extra", 0}, {"face", "Arial"}}},
          {"imageGuid", guid},
          {"imageName", "title"},
          {"imageFlag", false},
          {"statFx",
           {{"class", "DS_StatBaseFXCtrl"},
            {"version", 2},
            {"position", {{"x", 160.0}, {"y", 40.0}, {"z", 0.0}}},
            {"height", h},
            {"width", w}}}};
}

json TextShow(const json& objects) {
  json slide = tooltest::Slide(tooltest::Key("sky.png", 1), tooltest::Key("sky.png", 1), 0.5, 5.0, 0.5);
  slide["objects"] = objects;
  return tooltest::Show(json::array({slide}),
                        json::array({tooltest::EmbeddedPicture("sky.png", 1, tooltest::SolidPng(32, 18, 0xFF203040u))}));
}

json Dump(const std::string& show) {
  const tooltest::Result r = tooltest::RunTool({"dump", show});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? json::parse(r.out) : json();
}

// The GUID image entry of a dumped show (null when there is none).
json ImageEntry(const json& dumped, const std::string& guid) {
  for (const json& e : dumped["resources"].value("embeddedImages", json::array()))
    if (e["guid"] == guid) return e;
  return nullptr;
}

Bytes PictureBytes(const json& entry) {
  const auto bytes = gw::Base64Decode(entry["picture"]["data"].get<std::string>());
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(Bytes{});
}

TEST(CompileTextPictures, DumpThenCompileKeepsThePictureByteForByte) {
  ScratchDir dir;
  const Bytes first = tooltest::CompileShow(TextShow(json::array({StaticText("Hello, Wörld", 320, 80, kGuid)})), dir,
                                            "first.show");
  ASSERT_FALSE(first.empty());
  json dumped = Dump(dir.Path("first.show"));
  const json entry = ImageEntry(dumped, kGuid);
  ASSERT_FALSE(entry.is_null());
  EXPECT_EQ(entry["name"], "title");
  EXPECT_EQ(entry["flag"], false);
  const Bytes picture = PictureBytes(entry);
  const gw::image::DecodeResult decoded = gw::image::DecodePicture(picture);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.image.levels[0].width, 320u);
  EXPECT_EQ(decoded.image.levels[0].height, 80u);

  // dump -> compile: the same show.
  EXPECT_EQ(tooltest::CompileShow(dumped, dir, "second.show"), first);

  // The picture that exists is kept even when the text changed: compile does not redraw.
  json edited = dumped;
  edited["root"]["slides"][0]["objects"][0]["text"] = "Something else";
  ASSERT_FALSE(tooltest::CompileShow(edited, dir, "edited.show").empty());
  EXPECT_EQ(PictureBytes(ImageEntry(Dump(dir.Path("edited.show")), kGuid)), picture);

  // Without it, the same text is drawn again to the same bytes.
  json dropped = dumped;
  dropped["resources"]["embeddedImages"] = json::array();
  EXPECT_EQ(tooltest::CompileShow(dropped, dir, "dropped.show"), first);
}

TEST(CompileTextPictures, ATextWithoutPictureIsAWarning) {
  ScratchDir dir;
  const json show = TextShow(json::array({StaticText("Far too wide", 20000, 40, kGuid),
                                          StaticText("Fine", 100, 40, "{5E7A1C00-0000-4000-8000-00000000A002}")}));
  tooltest::WriteText(dir.Path("show.json"), show.dump());
  const tooltest::Result r = tooltest::RunTool({"compile", dir.Path("show.json"), "-o", dir.Path("show")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: slide 1 (\"\"), object 1 (DS_StaticTextConstructor): no text picture: the picture "
                       "size 20000 x 40 is not within 1 to 8192 pixels a side"),
            std::string::npos)
      << r.err;
  const json dumped = Dump(dir.Path("show"));
  EXPECT_TRUE(ImageEntry(dumped, kGuid).is_null());
  EXPECT_FALSE(ImageEntry(dumped, "{5E7A1C00-0000-4000-8000-00000000A002}").is_null());
}

}  // namespace
