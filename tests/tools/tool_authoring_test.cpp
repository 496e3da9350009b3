// Authoring with the tool, run as a subprocess: `compile` embedding the files a show's JSON
// names by path (and refusing the ones it must not read), `new` making a show from folders
// of pictures, and the guide's example compiling.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "doc/base64.h"
#include "platform/image/encode.h"
#include "tools/tool_runner.h"

namespace {

using json = nlohmann::json;
using tooltest::Bytes;
using tooltest::Result;
using tooltest::RunTool;
using tooltest::ScratchDir;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Base64(const Bytes& b) { return gw::Base64Encode(b.data(), b.size()); }

// A w x h picture, left half `left`, right half `right` (RGB).
gw::image::MipLevel TwoHalves(uint32_t w, uint32_t h, uint32_t left, uint32_t right) {
  gw::image::MipLevel level;
  level.width = w;
  level.height = h;
  // Four bytes per pixel, RGBA, rows top to bottom: a 40 × 30 picture takes 4800 bytes.
  level.pixels.resize(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Columns below w / 2 take `left`; with w = 5 that is columns 0 and 1, so an odd width gives
      // the right half the extra column.
      const uint32_t c = x < w / 2 ? left : right;
      uint8_t* p = &level.pixels[(size_t{y} * w + x) * 4];
      // Shifts bind tighter than &, so this is (c >> 16) & 0xFF: for 0xFF0000 the bytes are 0xFF,
      // 0, 0, with alpha fixed at 255.
      p[0] = c >> 16 & 0xFF;
      p[1] = c >> 8 & 0xFF;
      p[2] = c & 0xFF;
      p[3] = 255;
    }
  }
  return level;
}

Bytes Png(uint32_t w, uint32_t h, uint32_t rgb) {
  // Both halves get the same colour, so the picture is solid; these encoded bytes are what the
  // tests compare against the embedded payloads.
  return gw::image::EncodePng(TwoHalves(w, h, rgb, rgb), gw::image::PixelFormat::kRGBA8).bytes;
}
Bytes Jpeg(uint32_t w, uint32_t h, uint32_t rgb) {
  // Quality 90; JPEG is lossy, but the tests compare the encoded bytes, not pixels.
  return gw::image::EncodeJpeg(TwoHalves(w, h, rgb, rgb), gw::image::PixelFormat::kRGBA8, 90).bytes;
}

// Little-endian, as BMP, TGA and WAV headers store their numbers: 0x1234 appends 0x34 then 0x12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8 & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit BMP, bottom-up rows padded to 4 bytes.
Bytes Bmp(uint32_t w, uint32_t h, uint32_t rgb) {
  // Rows are padded to a multiple of 4 bytes: w = 30 gives 90 bytes of pixels, rounded up to 92.
  const uint32_t row = (w * 3 + 3) & ~3u;
  Bytes b{'B', 'M'};
  // File size: the 14-byte file header plus the 40-byte info header make 54, then the padded rows.
  Put32(b, 54 + row * h);
  Put32(b, 0);
  // Offset of the pixel data, right after both headers.
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, w);
  // A positive height marks the rows as stored bottom-up; with one colour the order makes no
  // visible difference.
  Put32(b, h);
  Put16(b, 1);
  Put16(b, 24);
  // The six remaining info-header fields: only the second, the image size, is non-zero, and
  // compression 0 means uncompressed.
  for (int i = 0; i < 6; ++i) Put32(b, i == 1 ? row * h : 0);
  for (uint32_t y = 0; y < h; ++y) {
    // Each pixel is written blue, green, red.
    for (uint32_t x = 0; x < w; ++x) b.insert(b.end(), {uint8_t(rgb & 0xFF), uint8_t(rgb >> 8 & 0xFF), uint8_t(rgb >> 16)});
    // Pads the row with zeros up to `row`: two bytes when w = 30.
    b.resize(b.size() + row - w * 3, 0);
  }
  return b;
}

// An uncompressed 24-bit TGA, top row first.
Bytes Tga(uint32_t w, uint32_t h, uint32_t rgb) {
  // Image type 2 at byte 2 is uncompressed true colour; with width, height, depth and descriptor
  // the header comes to 18 bytes.
  Bytes b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(b, w);
  Put16(b, h);
  b.push_back(24);
  // Descriptor bit 5 puts the origin at the top left, so rows run top first.
  b.push_back(0x20);
  for (uint32_t i = 0; i < w * h; ++i) b.insert(b.end(), {uint8_t(rgb & 0xFF), uint8_t(rgb >> 8 & 0xFF), uint8_t(rgb >> 16)});
  return b;
}

// A short silent mono WAV.
Bytes Wav() {
  // 800 samples of 16 bits make 1600 bytes, a tenth of a second at 8000 Hz.
  const uint32_t data = 2 * 800;
  Bytes b{'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after these 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8 for
  // the data header, then the samples.
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  // Format 1 (PCM), one channel, 8000 samples a second, 16000 bytes a second and 2 bytes per frame
  // at 16 bits.
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, 8000);
  Put32(b, 16000);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  // Zero samples are silence.
  b.resize(b.size() + data, 0);
  return b;
}

// A slide whose background shows `picture` (null: the default picture).
json Slide(const json& picture) {
  json background = {{"class", "DS_2D_Light"}, {"version", 3}};
  if (!picture.is_null()) background["picture"] = picture;
  return {{"class", "DS_SlideContainer"}, {"version", 5}, {"background", background}};
}

json Dump(const std::string& show) {
  const Result r = RunTool({"dump", show});
  EXPECT_EQ(r.status, 0) << r.err;
  // Parses stdout even when the status check failed; nlohmann::json::parse throws on text that is
  // not JSON, ending the test there.
  return json::parse(r.out);
}

// The entry of a keyed resource list with that name and number, or null.
json Entry(const json& list, const std::string& name, int64_t number) {
  for (const json& e : list) {
    // The first entry whose name and number both match wins; a list holding the same key twice
    // answers with the earlier one.
    if (e["name"] == name && e["number"] == number) return e;
  }
  return nullptr;
}

// The value of the first key `key` anywhere below `node`.
json* Find(json& node, const std::string& key) {
  // A node's own key is checked before its children, and nlohmann::json keeps object keys sorted,
  // so the outermost match is found, and among deeper ones the match under the first key in order.
  if (node.is_object() && node.contains(key)) return &node[key];
  // Arrays and objects are searched child by child; strings, numbers and null end the descent.
  if (node.is_structured()) {
    for (auto& child : node) {
      if (json* found = Find(child, key)) return found;
    }
  }
  return nullptr;
}

TEST(ToolAuthoring, CompileEmbedsTheFilesTheJsonNamesRelativeToItsFolder) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("show/pics"));
  std::filesystem::create_directories(dir.Path("show/music"));
  const Bytes sea = Png(32, 16, 0x2060A0), mask = Png(16, 16, 0x808080), tune = Wav();
  const Bytes effect = {'t', 'e', 'c', 'h', 'n', 'i', 'q', 'u', 'e'};
  tooltest::WriteFile(dir.Path("show/pics/sea.png"), sea);
  tooltest::WriteFile(dir.Path("mask.png"), mask);  // outside the JSON's folder
  tooltest::WriteFile(dir.Path("show/music/tune.wav"), tune);
  tooltest::WriteFile(dir.Path("show/wave.fx"), effect);
  // A relative link target resolves against the link's own folder, so alias.png names
  // show/pics/sea.png.
  ASSERT_EQ(symlink("pics/sea.png", dir.Path("show/alias.png").c_str()), 0);

  // The tool's template supplies a full DS_WaterFX object; the two reference fields are then found
  // wherever they sit inside it.
  const Result templ = RunTool({"template", "DS_WaterFX"});
  ASSERT_EQ(templ.status, 0) << templ.err;
  json water = json::parse(templ.out);
  json* maskId = Find(water, "maskId");
  ASSERT_NE(maskId, nullptr);
  *maskId = {{"mask", "../mask.png"}};
  json* effectFile = Find(water, "effectFile");
  ASSERT_NE(effectFile, nullptr);
  *effectFile = {{"effectFile", "wave.fx"}};

  json first = Slide({{"file", "pics/sea.png"}});
  // A field called like a reference (here the first key of its object), holding a link and
  // not a path, is no reference.
  const json plainLink = {{"name", "common_res.dll"}, {"number", 90}};
  // Both fields here keep a link and a GUID string, and the checks below expect them back
  // unchanged.
  const json plainWater = {{"class", "DS_WaterFX"}, {"version", 1}, {"fx", {{"effectFile", plainLink}, {"version", 3}, {"maskId", "{00000000-0000-0000-0000-0000000000A1}"}}}};
  first["objects"] = json::array({water, plainWater});
  const json show = {
      {"root",
       {{"class", "DS_SlideShow_Light"},
        {"version", 1},
        {"slides", {first, Slide({{"file", "alias.png"}}), Slide({{"file", dir.Path("show/pics/sea.png")}})}},
        {"audioFiles",
         {{{"class", "DS_AudioFile"}, {"version", 1}, {"fileName", "tune.wav"}, {"data", {{"embedBlob", "music/tune.wav"}}}}}}}},
      // The show's own entry for a picture called sea.png takes number 1: the file gets 2;
      // beside it a link embedded in place.
      {"resources",
       {{"class", "DS_DocResManager"},
        {"version", 3},
        {"embeddedFiles",
         {{{"name", "sea.png"},
           {"number", 1},
           {"links", {{{"resourceId", 0}, {"moduleName", ""}, {"size", 2}, {"payload", "AAE="}, {"path", "x"}}}}},
          {{"name", "inline.png"}, {"number", 5}, {"links", {{{"embedLink", "pics/sea.png"}}}}}}}}}};
  tooltest::WriteText(dir.Path("show/show.json"), show.dump(1));

  const Result r = RunTool({"compile", dir.Path("show/show.json"), "-o", dir.Path("out.show")});
  ASSERT_EQ(r.status, 0) << r.err;
  const json back = Dump(dir.Path("out.show"));
  const json& slides = back["root"]["slides"];
  // One file, named three ways (relative, through a link, absolute): one key.
  const json key = {{"name", "sea.png"}, {"number", 2}};
  // Number 1 is already taken by the show's own sea.png entry, so the embedded file gets 2 under
  // every slide.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(slides[i]["background"]["picture"], key) << i;
  const json& files = back["resources"]["embeddedFiles"];
  // Three entries: the show's sea.png 1 untouched, inline.png 5 filled in place, and the new
  // sea.png 2; the alias and the absolute path add none.
  ASSERT_EQ(files.size(), 3u) << files.dump();
  const json entry = Entry(files, "sea.png", 2);
  ASSERT_FALSE(entry.is_null()) << files.dump();
  EXPECT_EQ(entry["links"][0]["payload"], Base64(sea));
  // Only the bare file name is kept in the link path.
  EXPECT_EQ(entry["links"][0]["path"], "sea.png");
  EXPECT_EQ(Entry(files, "sea.png", 1)["links"][0]["payload"], "AAE=");
  // The embedLink is replaced by the file's bytes, while the entry keeps its own name and number.
  EXPECT_EQ(Entry(files, "inline.png", 5)["links"][0]["payload"], Base64(sea));

  json waterBack = slides[0]["objects"][0];
  // After compiling, maskId holds a GUID string that has to match the one embedded image.
  const std::string guid = *Find(waterBack, "maskId");
  ASSERT_EQ(back["resources"]["embeddedImages"].size(), 1u);
  EXPECT_EQ(back["resources"]["embeddedImages"][0]["guid"], guid);
  EXPECT_EQ(back["resources"]["embeddedImages"][0]["picture"]["data"], Base64(mask));
  // Effects go into their own table, so wave.fx takes number 1 there, apart from the files'
  // numbering.
  EXPECT_EQ(*Find(waterBack, "effectFile"), json({{"name", "wave.fx"}, {"number", 1}}));
  json plainBack = slides[0]["objects"][1];
  // The link in the plain object's effectFile is not taken as a reference and comes back as
  // written.
  EXPECT_EQ(*Find(plainBack, "effectFile"), plainLink);
  ASSERT_EQ(back["resources"]["embeddedEffects"].size(), 1u);
  EXPECT_EQ(back["resources"]["embeddedEffects"][0]["links"][0]["payload"], Base64(effect));

  // The embedBlob reference turns into the sound's name and its base64 bytes.
  const json& audio = back["root"]["audioFiles"][0]["data"];
  EXPECT_EQ(audio["name"], "tune.wav");
  EXPECT_EQ(audio["data"], Base64(tune));
  // Only file names enter the show, never the author's folders.
  EXPECT_FALSE(Contains(back.dump(), dir.Path(""))) << "folder names leaked";

  // The same JSON compiles to the same bytes.
  ASSERT_EQ(RunTool({"compile", dir.Path("show/show.json"), "-o", dir.Path("again.show")}).status, 0);
  // Comparing whole files checks that nothing in the output varies between runs, the mask's GUID
  // and the entry order included.
  EXPECT_EQ(tooltest::ReadFile(dir.Path("again.show")), tooltest::ReadFile(dir.Path("out.show")));
}

TEST(ToolAuthoring, CompileRefusesFilesItMustNotEmbedNamingTheJsonPathAndTheFile) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("folder"));
  // Opening a FIFO for reading waits for a writer; the case below expects it refused without that.
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  tooltest::WriteFile(dir.Path("empty.png"), {});
  // Sparse: larger than the 64 MiB limit, costing no disk.
  tooltest::WriteFile(dir.Path("huge.png"), {0x89});
  // One byte over the limit: (64 << 20) + 1 = 67108865 bytes.
  ASSERT_EQ(truncate(dir.Path("huge.png").c_str(), (int64_t{64} << 20) + 1), 0);
  // The error names the link's target, as the case's expected text shows.
  ASSERT_EQ(symlink("/dev/zero", dir.Path("zero.png").c_str()), 0);
  struct Case {
    const char* what;
    json picture;
    std::string expected;  // in the message besides the JSON path
  };
  const std::vector<Case> cases = {
      {"missing file", {{"file", "nothing.png"}}, "nothing.png\": not found"},
      {"directory", {{"file", "folder"}}, "not a regular file"},
      {"FIFO", {{"file", "pipe"}}, "not a regular file"},
      {"empty file", {{"file", "empty.png"}}, "empty"},
      {"over the limit", {{"file", "huge.png"}}, "larger than 67108864 bytes"},
      {"under /proc", {{"file", "/proc/self/status"}}, "a system file"},
      {"link to a device", {{"file", "zero.png"}}, "\"/dev/zero\": not a regular file"},
      {"empty path", {{"file", ""}}, "empty path"},
      // Not references: the show reader finds a key its class does not have.
      {"path not a string", {{"file", 3}}, "unknown key \"file\""},
      {"extra key", {{"file", "a.png"}, {"number", 1}}, "unknown key \"file\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bad picture sits on the second slide, after one with the default picture, so the message
    // has to name index 1.
    const json show = {{"root", {{"class", "DS_SlideShow_Light"}, {"version", 1}, {"slides", {Slide(nullptr), Slide(c.picture)}}}}};
    tooltest::WriteText(dir.Path("show.json"), show.dump(1));
    const Result r = RunTool({"compile", dir.Path("show.json"), "-o", dir.Path("out.show")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "/root/slides/1/background/picture")) << r.err;
    EXPECT_TRUE(Contains(r.err, c.expected)) << r.err;
    // A refused compile leaves no output file behind.
    EXPECT_FALSE(tooltest::Exists(dir.Path("out.show")));
  }

  // A reference standing for the resource table itself leaves no table to put its file in.
  tooltest::WriteFile(dir.Path("ok.png"), Png(4, 4, 0));
  // Here the resources object itself is shaped like a reference.
  const json table = {{"root", {{"class", "DS_SlideShow_Light"}, {"version", 1}, {"slides", {Slide(nullptr)}}}},
                      {"resources", {{"file", "ok.png"}}}};
  tooltest::WriteText(dir.Path("table.json"), table.dump());
  const Result r = RunTool({"compile", dir.Path("table.json"), "-o", dir.Path("out.show")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "resource table")) << r.err;
  EXPECT_FALSE(tooltest::Exists(dir.Path("out.show")));
}

// `new` on `args`; the result and the JSON it wrote (null when none).
std::pair<Result, json> New(const ScratchDir& dir, std::vector<std::string> args) {
  // Makes the out folder so -o has a place to write.
  std::filesystem::create_directories(dir.Path("out"));
  // Removes the previous run's JSON, so a refused run reads as null rather than the last success.
  std::filesystem::remove(dir.Path("out/show.json"));
  args.insert(args.begin(), "new");
  // The output option goes last, after the caller's arguments.
  args.insert(args.end(), {"-o", dir.Path("out/show.json")});
  Result r = RunTool(args);
  json show = tooltest::Exists(dir.Path("out/show.json"))
                  ? json::parse(tooltest::ReadFile(dir.Path("out/show.json")))
                  : json(nullptr);
  return {r, show};
}

TEST(ToolAuthoring, NewMakesAShowFromAFolderOfMixedPicturesThatCompiles) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("pics/sub"));
  const std::vector<std::pair<std::string, Bytes>> pictures = {
      {"a.png", Png(40, 30, 0xFF0000)}, {"b.BMP", Bmp(30, 20, 0x00FF00)}, {"c.jpg", Jpeg(48, 32, 0x0000FF)},
      {"d.tga", Tga(20, 20, 0xFFFF00)}};
  // Written out of order: the folder gives them in name order.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) tooltest::WriteFile(dir.Path("pics/" + it->first), it->second);
  tooltest::WriteText(dir.Path("pics/notes.txt"), "not a picture");
  tooltest::WriteText(dir.Path("pics/broken.jpg"), "not a JPEG either");
  // The name's last byte is not valid UTF-8, so it cannot become a JSON string; the run is
  // expected to skip it with a warning.
  tooltest::WriteFile(dir.Path("pics/latin1_\xe9.png"), Png(8, 8, 0));  // a name JSON cannot hold
  // Pictures in a subfolder are not taken; the subfolder is reported as skipped.
  tooltest::WriteFile(dir.Path("pics/sub/e.png"), Png(8, 8, 0));
  const Bytes extra = Png(16, 16, 0xFFFFFF), tune = Wav();
  tooltest::WriteFile(dir.Path("extra.png"), extra);
  tooltest::WriteFile(dir.Path("tune.wav"), tune);

  // A folder and a single file can be mixed; --music adds one audio file and --seconds sets every
  // slide's display time.
  const auto [r, show] = New(dir, {dir.Path("pics"), dir.Path("extra.png"), "--music", dir.Path("tune.wav"), "--seconds", "4.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Every skipped input is named on stderr.
  for (const char* skipped : {"notes.txt", "broken.jpg", "sub", "latin1_"}) EXPECT_TRUE(Contains(r.err, skipped)) << r.err;
  EXPECT_TRUE(Contains(r.err, "warning")) << r.err;
  const json& slides = show["root"]["slides"];
  // Four pictures from the folder, in name order, then extra.png; the broken JPEG, text file, odd
  // name and subfolder add none.
  ASSERT_EQ(slides.size(), 5u) << show.dump(1);
  const std::vector<std::string> names = {"a.png", "b.BMP", "c.jpg", "d.tga", "extra.png"};
  std::set<json> cameras;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(slides[i]["name"], names[i]);
    EXPECT_EQ(slides[i]["displayTime"], 4.5);
    // References are written relative to the output JSON's folder, out/, hence the leading ../.
    const std::string expected = i < 4 ? "../pics/" + names[i] : "../extra.png";
    EXPECT_EQ(slides[i]["background"]["picture"], json({{"file", expected}}));
    const json& camera = slides[i]["background"]["camera"];
    EXPECT_EQ(camera["mode"], 1);
    // A std::set of whole camera objects counts how many differ.
    cameras.insert(camera);
    EXPECT_TRUE(slides[i]["objects"].empty());
  }
  // Five slides with at least four distinct cameras: at most one pair may repeat.
  EXPECT_GE(cameras.size(), 4u) << "the camera differs from slide to slide";
  ASSERT_EQ(show["root"]["audioFiles"].size(), 1u);

  // Deterministic: the same inputs write the same bytes.
  const Bytes first = tooltest::ReadFile(dir.Path("out/show.json"));
  // New removes the earlier JSON first, so an equal file here is a fresh write.
  ASSERT_EQ(New(dir, {dir.Path("pics"), dir.Path("extra.png"), "--music", dir.Path("tune.wav"), "--seconds", "4.5"}).first.status, 0);
  EXPECT_EQ(tooltest::ReadFile(dir.Path("out/show.json")), first);

  const Result compiled = RunTool({"compile", dir.Path("out/show.json"), "-o", dir.Path("out/show.show")});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  const json back = Dump(dir.Path("out/show.show"));
  const json& files = back["resources"]["embeddedFiles"];
  // Each of the five pictures gets its own entry; the names differ, so each takes number 1, and
  // the loop checks the four folder pictures.
  ASSERT_EQ(files.size(), 5u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(Entry(files, pictures[i].first, 1)["links"][0]["payload"], Base64(pictures[i].second)) << pictures[i].first;
  }
  EXPECT_EQ(back["root"]["audioFiles"][0]["data"]["data"], Base64(tune));

  // --effects: gentle objects on some slides, and the show still compiles.
  const auto [withEffects, effectShow] = New(dir, {dir.Path("pics"), "--effects"});
  ASSERT_EQ(withEffects.status, 0) << withEffects.err;
  size_t objects = 0;
  for (const json& slide : effectShow["root"]["slides"]) objects += slide["objects"].size();
  EXPECT_GE(objects, 1u);
  // Fewer objects than slides means at least one slide stays bare.
  EXPECT_LT(objects, effectShow["root"]["slides"].size());
  // New overwrote out/show.json with the effect show, so this compiles that one.
  const Result effectCompiled = RunTool({"compile", dir.Path("out/show.json"), "-o", dir.Path("out/fx.show")});
  EXPECT_EQ(effectCompiled.status, 0) << effectCompiled.err;
}

TEST(ToolAuthoring, NewRefusesInputsItCannotUse) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("texts"));
  tooltest::WriteText(dir.Path("texts/a.txt"), "words");
  tooltest::WriteText(dir.Path("fake.png"), "words");
  tooltest::WriteFile(dir.Path("ok.png"), Png(8, 8, 0x123456));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a folder without pictures", {dir.Path("texts")}, "no pictures"},
      {"a named file that is no picture", {dir.Path("fake.png")}, "not a picture"},
      {"a missing picture", {dir.Path("none.png")}, "not found"},
      {"music that is no sound", {dir.Path("ok.png"), "--music", dir.Path("ok.png")}, "not a WAV or MP3"},
      {"missing music", {dir.Path("ok.png"), "--music", dir.Path("none.wav")}, "not found"},
      {"zero seconds", {dir.Path("ok.png"), "--seconds", "0"}, "--seconds"},
      {"seconds not a number", {dir.Path("ok.png"), "--seconds", "1e9"}, "--seconds"},
      {"no picture at all", {}, "at least 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [r, show] = New(dir, c.args);
    // Each refusal exits with status 1; New removed any earlier JSON, so a null show means nothing
    // was written.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, c.expected)) << r.err;
    EXPECT_TRUE(show.is_null());
  }
}

TEST(ToolAuthoring, TheGuidesExampleCompilesWithItsFiles) {
  // GW_SOURCE_DIR is the source tree root defined at build time, so the example compiles where it
  // lives, with its files beside it.
  const std::string example = std::string(GW_SOURCE_DIR) + "/doc/examples/lake-evening/show.json";
  ScratchDir dir;
  const Result r = RunTool({"compile", example, "-o", dir.Path("lake.show")});
  ASSERT_EQ(r.status, 0) << r.err;
  const json back = Dump(dir.Path("lake.show"));
  // Counts follow the example: two slides, two embedded files, one mask image, one sound.
  EXPECT_EQ(back["root"]["slides"].size(), 2u);
  EXPECT_EQ(back["resources"]["embeddedFiles"].size(), 2u);
  EXPECT_EQ(back["resources"]["embeddedImages"].size(), 1u);
  EXPECT_EQ(back["root"]["audioFiles"].size(), 1u);
  json water = back["root"]["slides"][1]["objects"][0];
  // The second slide's water object points its mask at the one embedded image.
  EXPECT_EQ(*Find(water, "maskId"), back["resources"]["embeddedImages"][0]["guid"]);
  // The compiled show also has to go through bundle.
  const Result bundled = RunTool({"bundle", dir.Path("lake.show"), "-o", dir.Path("lake-saver")});
  EXPECT_EQ(bundled.status, 0) << bundled.err;
}

}  // namespace
