// glimwright-tool, run as a subprocess: dump and compile round trips, defaults and unknown
// keys, bad arguments and bad shows, bundling into a saver, the summary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "doc/base64.h"
#include "resources/bundle_trailer.h"
#include "tools/tool_runner.h"

namespace {

using json = nlohmann::json;
using tooltest::Bytes;
using tooltest::Result;
using tooltest::RunTool;
using tooltest::ScratchDir;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

json Slide(const std::string& name, double fadeIn) {
  return {{"class", "DS_SlideContainer"}, {"version", 5}, {"name", name}, {"fadeIn", fadeIn},
          {"background", {{"class", "DS_2D_Light"}, {"version", 3}}}};
}

// The smallest show the root accepts (one slide with its background), in JSON form.
json MinimalShow() {
  return {{"root", {{"class", "DS_SlideShow_Light"}, {"version", 1}, {"slides", {Slide("first", 1.0)}}}},
          {"resources", {{"class", "DS_DocResManager"}, {"version", 3}}}};
}

json Link(const std::string& path, const Bytes& payload) {
  return {{"resourceId", 0}, {"moduleName", ""}, {"size", payload.size()},
          {"payload", gw::Base64Encode(payload.data(), payload.size())}, {"path", path}};
}

Bytes PngLike(size_t size) {
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  b.resize(size, 0x42);
  return b;
}

// A show of two slides with an embedded two-frame picture, its frame times and an effect.
json ShowWithResources() {
  json show = MinimalShow();
  show["root"]["slides"].push_back(Slide("second", 2.5));
  json& table = show["resources"];
  table["embeddedFiles"] = json::array(
      {{{"name", "C:\\pics\\sea.png"}, {"number", 77}, {"links", {Link("BUFFER", PngLike(20)), Link("BUFFER", PngLike(30))}}}});
  table["frameTimes"] = json::array({{{"name", "C:\\pics\\sea.png"}, {"number", 77}, {"times", {0.5, 0.25}}}});
  const std::string fx = "technique t { pass p { } }";
  table["embeddedEffects"] =
      json::array({{{"name", "wave.fx"}, {"number", 3}, {"links", {Link("wave.fx", Bytes(fx.begin(), fx.end()))}}}});
  return show;
}

// Compiles `show` into `path`; the tool's result.
Result Compile(const json& show, const std::string& path) {
  const std::string input = path + ".json";
  tooltest::WriteText(input, show.dump(1));
  return RunTool({"compile", input, "-o", path});
}

json Dump(const std::string& show) {
  const Result r = RunTool({"dump", show});
  EXPECT_EQ(r.status, 0) << r.err;
  return json::parse(r.out);
}

// The JSON pointer of the first number outside the resource table that is not a version.
json::json_pointer FirstNumericField(const json& show) {
  const json flat = show.flatten();
  for (const auto& item : flat.items()) {
    const std::string& path = item.key();
    if (!item.value().is_number() || path.rfind("/resources", 0) == 0) continue;
    if (path.size() >= 8 && path.compare(path.size() - 8, 8, "/version") == 0) continue;
    return json::json_pointer(path);
  }
  return json::json_pointer();
}

TEST(Tool, DumpThenCompileGivesTheSameBytes) {
  ScratchDir dir;
  ASSERT_EQ(Compile(ShowWithResources(), dir.Path("a.show")).status, 0);
  const Bytes a = tooltest::ReadFile(dir.Path("a.show"));

  const json dumped = Dump(dir.Path("a.show"));
  EXPECT_EQ(dumped["root"]["class"], MinimalShow()["root"]["class"]);
  EXPECT_TRUE(dumped["root"].contains("version"));
  EXPECT_EQ(dumped["resources"]["class"], "DS_DocResManager");
  EXPECT_EQ(dumped["resources"]["embeddedFiles"][0]["links"][1]["size"], 30);

  ASSERT_EQ(Compile(dumped, dir.Path("b.show")).status, 0);
  EXPECT_EQ(tooltest::ReadFile(dir.Path("b.show")), a);
}

TEST(Tool, CompileRefusesUnknownKeysNamingThem) {
  ScratchDir dir;
  ASSERT_EQ(Compile(ShowWithResources(), dir.Path("base.show")).status, 0);
  const json base = Dump(dir.Path("base.show"));
  struct Case {
    const char* pointer;  // where the key goes
    const char* key;
  } cases[] = {{"", "extraTopKey"}, {"/root", "fadeInn"}, {"/resources", "embeddedFile"},
               {"/resources/embeddedFiles/0/links/0", "crc"}};
  for (const Case& c : cases) {
    json show = base;
    show[json::json_pointer(c.pointer)][c.key] = 1;
    const std::string out = dir.Path(std::string(c.key) + ".show");
    const Result r = Compile(show, out);
    EXPECT_EQ(r.status, 1) << c.key;
    EXPECT_TRUE(Contains(r.err, std::string("unknown key \"") + c.key + "\"")) << r.err;
    EXPECT_TRUE(Contains(r.err, std::string(c.pointer))) << r.err;
    EXPECT_FALSE(tooltest::Exists(out)) << c.key;
  }
  // A failed run leaves an existing target as it was, and no temporary file beside it.
  json bad = base;
  bad["root"]["nope"] = 1;
  tooltest::WriteText(dir.Path("keep.show"), "old");
  EXPECT_EQ(Compile(bad, dir.Path("keep.show")).status, 1);
  EXPECT_EQ(tooltest::ReadFile(dir.Path("keep.show")), (Bytes{'o', 'l', 'd'}));
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path(""))) {
    const std::string ext = entry.path().extension().string();
    EXPECT_TRUE(ext == ".show" || ext == ".json") << entry.path();
  }
}

TEST(Tool, MissingFieldsTakeTheDefaults) {
  ScratchDir dir;
  ASSERT_EQ(Compile(MinimalShow(), dir.Path("d.show")).status, 0);
  const json defaults = Dump(dir.Path("d.show"));
  const json::json_pointer field = FirstNumericField(defaults);
  ASSERT_FALSE(field.empty()) << "the default show has no numeric field";

  json changed = defaults;
  if (defaults[field].is_number_integer()) {
    changed[field] = defaults[field].get<int64_t>() + 3;
  } else {
    changed[field] = defaults[field].get<double>() + 3;
  }
  const Result c = Compile(changed, dir.Path("c.show"));
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(Dump(dir.Path("c.show"))[field], changed[field]);

  // Dropping the key brings back the default; dropping the table gives an empty one.
  json dropped = changed;
  dropped[field.parent_pointer()].erase(field.back());
  dropped.erase("resources");
  const Result r = Compile(dropped, dir.Path("e.show"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tooltest::ReadFile(dir.Path("e.show")), tooltest::ReadFile(dir.Path("d.show")));
}

TEST(Tool, BadArgumentsExitOneWithAMessage) {
  ScratchDir dir;
  ASSERT_EQ(Compile(MinimalShow(), dir.Path("s.show")).status, 0);
  const std::string show = dir.Path("s.show");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"dump"},
      {"dump", show, show},
      {"dump", "--pretty", show},
      {"compile", show + ".json"},
      {"compile", show + ".json", "-o"},
      {"compile", show + ".json", "-o", "a", "-o", "b"},
      {"bundle", show},
      {"bundle", show, "-o", dir.Path("x"), "--saver"},
      {"info"},
      {"render", show},
  };
  for (const auto& args : cases) {
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 1) << (args.empty() ? "(none)" : args[0]);
    EXPECT_TRUE(Contains(r.err, "glimwright-tool")) << r.err;
  }
  EXPECT_TRUE(Contains(RunTool({"render", show}).err, "option --out is required"));
  EXPECT_FALSE(tooltest::Exists(dir.Path("x")));

  for (const char* command : {"dump", "compile", "bundle", "info", "render"}) {
    const Result r = RunTool({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_TRUE(Contains(r.out, std::string("usage: glimwright-tool ") + command)) << r.out;
  }
  const Result help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* section : {"commands:", "environment:", "files:", "/libexec/xscreensaver/glimwright"}) {
    EXPECT_TRUE(Contains(help.out, section)) << section << "\n" << help.out;
  }
}

TEST(Tool, BadShowsExitOneNamingTheByteOffset) {
  ScratchDir dir;
  ASSERT_EQ(Compile(ShowWithResources(), dir.Path("s.show")).status, 0);
  const Bytes full = tooltest::ReadFile(dir.Path("s.show"));
  for (size_t size : {size_t{3}, size_t{20}, full.size() / 2, full.size() - 1}) {
    const std::string cut = dir.Path("cut" + std::to_string(size));
    tooltest::WriteFile(cut, Bytes(full.begin(), full.begin() + static_cast<long>(size)));
    for (const char* command : {"dump", "info"}) {
      const Result r = RunTool({command, cut});
      EXPECT_EQ(r.status, 1) << command << " " << size;
      EXPECT_TRUE(Contains(r.err, "byte offset")) << r.err;
      EXPECT_TRUE(r.out.empty()) << command << " " << size;
    }
  }
  tooltest::WriteFile(dir.Path("empty"), {});
  for (const std::string& bad : {dir.Path("empty"), dir.Path("missing"), dir.Path("")}) {
    const Result r = RunTool({"dump", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_FALSE(r.err.empty());
  }
  // Malformed JSON names where it broke.
  tooltest::WriteText(dir.Path("bad.json"), "{\"root\": {\"class\": ");
  const Result r = RunTool({"compile", dir.Path("bad.json"), "-o", dir.Path("bad.show")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "JSON")) << r.err;
  EXPECT_FALSE(tooltest::Exists(dir.Path("bad.show")));
}

Bytes AppendedShow(const std::string& path) {
  Bytes show;
  gw::Error error;
  EXPECT_EQ(gw::res::ReadAppendedShow(path, &show, &error), gw::res::BundleStatus::kFound) << error.message;
  return show;
}

TEST(Tool, BundleAppendsTheShowToTheSaverAndReplacesAnEarlierOne) {
  ScratchDir dir;
  ASSERT_EQ(Compile(ShowWithResources(), dir.Path("one.show")).status, 0);
  ASSERT_EQ(Compile(MinimalShow(), dir.Path("two.show")).status, 0);
  const Bytes one = tooltest::ReadFile(dir.Path("one.show"));
  const Bytes two = tooltest::ReadFile(dir.Path("two.show"));
  const Bytes saver = tooltest::ReadFile(GW_SAVER_FILE);
  ASSERT_GT(saver.size(), 4u);

  // By default the tool takes the saver of its own build tree.
  Result r = RunTool({"bundle", dir.Path("one.show"), "-o", dir.Path("one.exe")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AppendedShow(dir.Path("one.exe")), one);
  const Bytes exe = tooltest::ReadFile(dir.Path("one.exe"));
  EXPECT_EQ(exe.size(), saver.size() + one.size() + gw::res::kBundleTrailerSize);
  EXPECT_TRUE(std::equal(saver.begin(), saver.end(), exe.begin()));
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("one.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  // Bundling onto a bundled saver replaces its show instead of stacking a second one.
  r = RunTool({"bundle", dir.Path("two.show"), "--saver", dir.Path("one.exe"), "-o", dir.Path("two.exe")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AppendedShow(dir.Path("two.exe")), two);
  EXPECT_EQ(tooltest::ReadFile(dir.Path("two.exe")).size(), saver.size() + two.size() + gw::res::kBundleTrailerSize);

  // A show that does not load, or a saver that is no executable, is refused and nothing is
  // written.
  tooltest::WriteFile(dir.Path("cut.show"), Bytes(one.begin(), one.end() - 1));
  tooltest::WriteText(dir.Path("saver.txt"), "not a program");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"bundle", dir.Path("cut.show"), "-o", dir.Path("bad.exe")},
           {"bundle", dir.Path("one.show"), "--saver", dir.Path("saver.txt"), "-o", dir.Path("bad.exe")},
           {"bundle", dir.Path("one.show"), "--saver", dir.Path("none"), "-o", dir.Path("bad.exe")}}) {
    r = RunTool(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(tooltest::Exists(dir.Path("bad.exe")));
  }
}

TEST(Tool, InfoPrintsTheCounts) {
  ScratchDir dir;
  ASSERT_EQ(Compile(ShowWithResources(), dir.Path("s.show")).status, 0);
  const Result r = RunTool({"info", dir.Path("s.show")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "embedded files: 1 keys, 2 links")) << r.out;
  EXPECT_TRUE(Contains(r.out, "frame-time lists: 1")) << r.out;
  EXPECT_TRUE(Contains(r.out, "embedded effects: 1 keys, 1 links")) << r.out;
  // Two PNG frames of 20 and 30 bytes.
  const size_t png = r.out.find("PNG pictures");
  ASSERT_NE(png, std::string::npos) << r.out;
  const std::string line = r.out.substr(png, r.out.find('\n', png) - png);
  EXPECT_TRUE(Contains(line, " 2 ") && Contains(line, " 50 bytes")) << line;
  EXPECT_TRUE(Contains(r.out, "slides: 2\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "slide 2 \"second\"")) << r.out;
  EXPECT_TRUE(Contains(r.out, "fadeIn=2.5") && Contains(r.out, "length=13.5s")) << r.out;
  EXPECT_TRUE(Contains(r.out, "DS_2D_Light") && Contains(r.out, "DS_DocResManager")) << r.out;
  const size_t slides = r.out.find("DS_SlideContainer ");
  ASSERT_NE(slides, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(slides, r.out.find('\n', slides) - slides).back(), '2') << r.out;
}

// -o naming anything but a regular file is refused with its name, and the thing is left as
// it was (a link is not followed, a FIFO does not block the tool).
TEST(Tool, OutputsReplaceOnlyRegularFiles) {
  ScratchDir dir;
  const std::string json = dir.Path("s.json");
  tooltest::WriteText(json, MinimalShow().dump());
  ASSERT_EQ(RunTool({"compile", json, "-o", dir.Path("s.show")}).status, 0);
  tooltest::WriteText(dir.Path("target"), "keep");
  ASSERT_EQ(symlink(dir.Path("target").c_str(), dir.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("nowhere").c_str(), dir.Path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.Path("folder").c_str(), 0700), 0);
  struct Case {
    std::string name;
    std::string what;
    mode_t type;
  };
  std::vector<Case> cases = {{"link", "a symbolic link", S_IFLNK},
                             {"dangling", "a symbolic link", S_IFLNK},
                             {"fifo", "a FIFO", S_IFIFO},
                             {"folder", "a directory", S_IFDIR}};
  // A device node of our own (the null device's numbers), when we may make one.
  if (mknod(dir.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) cases.push_back({"null", "a device", S_IFCHR});
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"compile", json, "-o", dir.Path(c.name)},
                                                 {"bundle", dir.Path("s.show"), "-o", dir.Path(c.name)}}) {
      const Result r = RunTool(args);
      EXPECT_EQ(r.status, 1) << args[0] << " " << c.name;
      EXPECT_TRUE(Contains(r.err, "\"" + dir.Path(c.name) + "\" is " + c.what + ", not a regular file")) << r.err;
      struct stat st {};
      ASSERT_EQ(lstat(dir.Path(c.name).c_str(), &st), 0) << c.name;
      EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.name;
    }
  }
  EXPECT_EQ(tooltest::ReadFile(dir.Path("target")), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(tooltest::Exists(dir.Path("nowhere")));
  // No temporary file is left beside any of them.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path(""))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 7u + cases.size() - 4u);  // s.json, s.show, target and the cases
}

// Outputs are made as any new file is: the command's mode less the umask.
TEST(Tool, OutputsFollowTheUmask) {
  ScratchDir dir;
  const std::string json = dir.Path("s.json");
  tooltest::WriteText(json, MinimalShow().dump());
  struct Case {
    mode_t umask;
    unsigned show, exe;
  };
  for (const Case& c : {Case{077, 0600, 0700}, Case{027, 0640, 0750}, Case{022, 0644, 0755}}) {
    const std::string show = dir.Path("s" + std::to_string(c.umask) + ".show");
    const std::string exe = dir.Path("s" + std::to_string(c.umask) + ".exe");
    const mode_t old = umask(c.umask);
    const Result compiled = RunTool({"compile", json, "-o", show});
    const Result bundled = RunTool({"bundle", show, "-o", exe});
    umask(old);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    ASSERT_EQ(bundled.status, 0) << bundled.err;
    struct stat st {};
    ASSERT_EQ(stat(show.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.show) << std::oct << c.umask;
    ASSERT_EQ(stat(exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.exe) << std::oct << c.umask;
  }
}

// A show of `points` camera key points: a few bytes each in the stream, many values each
// in JSON.
json KeyPointShow(size_t points) {
  json show = MinimalShow();
  json keyPoints = json::array();
  for (size_t i = 0; i < points; ++i) {
    keyPoints.push_back({{"unused", 0},
                         {"position", {{"x", static_cast<double>(i % 1000)}, {"y", 2.5}, {"z", 0.0}}},
                         {"duration", 1.0}});
  }
  show["root"]["slides"][0]["background"]["camera"] = {{"version", 3}, {"keyPoints", std::move(keyPoints)}};
  return show;
}

// dump streams its JSON and info makes none: their memory follows the show in memory, not
// the size of its JSON form (many times larger for a show of small values). Making the JSON
// tree of this show took over 280 MB; the show itself loads in well under 100 MB.
TEST(Tool, DumpAndInfoMemoryFollowsTheShowNotItsJson) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit here";
#endif
#endif
  ScratchDir dir;
  constexpr size_t kPoints = 200000;
  const Result compiled = Compile(KeyPointShow(kPoints), dir.Path("big.show"));
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  const size_t showBytes = tooltest::ReadFile(dir.Path("big.show")).size();
  constexpr uint64_t kLimit = uint64_t{160} << 20;

  const Result dumped = RunTool({"dump", dir.Path("big.show")}, kLimit);
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_GT(dumped.out.size(), 10 * showBytes);  // the JSON is far larger than the show
  EXPECT_EQ(json::parse(dumped.out)["root"]["slides"][0]["background"]["camera"]["keyPoints"].size(), kPoints);

  const Result info = RunTool({"info", dir.Path("big.show")}, kLimit);
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(Contains(info.out, "DSM_Camera")) << info.out;

  // The limit does bite: a far smaller one is refused cleanly, with a message.
  const Result starved = RunTool({"info", dir.Path("big.show")}, uint64_t{40} << 20);
  EXPECT_EQ(starved.status, 1);
  EXPECT_FALSE(starved.err.empty());
}

}  // namespace
