// glimwright-tool classes and template, run as a subprocess: the list agrees with the table
// of names, and every template pastes into a show that compiles and dumps back unchanged.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/ds_string.h"
#include "classes/class_table.h"
#include "tools/tool_runner.h"

namespace {

using json = nlohmann::ordered_json;
using tooltest::Result;
using tooltest::RunTool;
using tooltest::ScratchDir;

// One row of the classes listing, read in column order name, registry, base, version.
struct Listed {
  std::string name, registry, base;
  unsigned version = 0;
};

// The rows of `classes` (after its header line).
std::vector<Listed> ListClasses() {
  const Result r = RunTool({"classes"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  // The first line is the header, checked to start with "class " instead of being parsed as a row.
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("class ", 0), 0u) << line;
  std::vector<Listed> rows;
  while (std::getline(lines, line)) {
    Listed row;
    std::istringstream fields(line);
    // Extraction splits on whitespace, so a missing or non-numeric version sets the fail bit
    // checked below.
    fields >> row.name >> row.registry >> row.base >> row.version;
    EXPECT_FALSE(fields.fail()) << line;
    rows.push_back(row);
  }
  return rows;
}

// A failing run still reaches json::parse, which throws on empty output, so the test stops there
// instead of comparing against an empty value.
json Template(const std::string& name) {
  const Result r = RunTool({"template", name});
  EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  return json::parse(r.out);
}

TEST(ToolClasses, ListsRegisteredClassesWithTheirRegistryBaseAndVersion) {
  const std::vector<Listed> rows = ListClasses();
  std::map<std::string, Listed> byName;
  for (const Listed& row : rows) {
    const gw::RegisteredClassName* entry = nullptr;
    // Scans the whole table; when several entries match, the last one is kept.
    for (const auto& e : gw::kRegisteredClassNames) {
      if (gw::ToUtf8(e.name) == row.name) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << row.name << " is not in the table of names";
    EXPECT_EQ(row.registry, gw::RegistryName(entry->registry)) << row.name;
    EXPECT_EQ(row.base, entry->base) << row.name;
    // emplace returns false for a name already present, which catches a class listed twice.
    EXPECT_TRUE(byName.emplace(row.name, row).second) << row.name << " listed twice";
  }
  // Classes of every registry are there, with the versions they write.
  ASSERT_TRUE(byName.count("DS_2D_Light") && byName.count("DS_SlideContainer") && byName.count("DS_RotationFX"));
  EXPECT_EQ(byName["DS_2D_Light"].base, "DS_ABRender");
  EXPECT_EQ(byName["DS_2D_Light"].version, 3u);
  EXPECT_EQ(byName["DS_SlideContainer"].registry, "slide");
  EXPECT_EQ(byName["DS_RotationFX"].base, "DS_CentralBased");
  EXPECT_EQ(byName["DS_RotationFX"].version, 1u);
  // DS_FireFX is not in the assertion above; if it is missing, operator[] inserts a default row
  // with version 0, so this check fails instead of crashing.
  EXPECT_EQ(byName["DS_FireFX"].version, 3u);
}

// Every class's template stands where its registry puts it in a show: objects in a slide's
// "objects", backgrounds as a slide's "background", the slide among the slides. The show
// compiles, and its dump gives back each template as printed.
TEST(ToolClasses, EveryTemplatePastesIntoAShowThatCompilesAndDumpsItBack) {
  json slides = json::array();
  json objects = json::array();
  // Pairs of where each template should land in the dumped show and the template itself.
  std::vector<std::pair<json::json_pointer, json>> expected;
  const std::vector<Listed> rows = ListClasses();
  for (const Listed& row : rows) {
    const json t = Template(row.name);
    EXPECT_EQ(t["class"], row.name);
    EXPECT_EQ(t["version"], row.version) << row.name;
    if (row.registry == "object") {
      // Every object template goes into the first slide, so its index is the number of objects
      // gathered so far.
      expected.emplace_back("/root/slides/0/objects/" + std::to_string(objects.size()), t);
      objects.push_back(t);
    } else if (row.registry == "background") {
      // One is added because the first slide is inserted at the front after the loop; the first
      // background template, with slides empty, lands at /root/slides/1/background.
      expected.emplace_back("/root/slides/" + std::to_string(slides.size() + 1) + "/background", t);
      slides.push_back({{"class", "DS_SlideContainer"}, {"version", 5}, {"background", t}});
    } else {
      expected.emplace_back("/root/slides/" + std::to_string(slides.size() + 1), t);
      slides.push_back(t);
    }
  }
  // The slide holding the objects needs a background of its own, here the DS_2D_Light template.
  json first = {{"class", "DS_SlideContainer"},
                {"version", 5},
                {"background", Template("DS_2D_Light")},
                {"objects", objects}};
  // Inserting at index 0 shifts every slide gathered in the loop by one, matching the pointers
  // recorded above.
  slides.insert(slides.begin(), first);
  const json show = {{"root", {{"class", "DS_SlideShow_Light"}, {"version", 1}, {"slides", slides}}}};

  ScratchDir dir;
  tooltest::WriteText(dir.Path("show.json"), show.dump(1));
  const Result compiled = RunTool({"compile", dir.Path("show.json"), "-o", dir.Path("all.show")});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  const Result dumped = RunTool({"dump", dir.Path("all.show")});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  const json back = json::parse(dumped.out);
  // Only the recorded positions are compared, so anything the dump adds elsewhere does not matter.
  for (const auto& [pointer, t] : expected) EXPECT_EQ(back[pointer], t) << pointer.to_string();
}

TEST(ToolClasses, TemplateRefusesNamesNoRegistryKnows) {
  // Case and a trailing space matter, and the empty name is refused the same way.
  for (const char* name : {"DS_Nothing", "ds_2d_light", "DS_2D_Light ", "DS_SlideShow_Light", "DS_FX_Constructor", ""}) {
    const Result r = RunTool({"template", name});
    EXPECT_EQ(r.status, 1) << name;
    // The message quotes the name as given, so for the empty name it contains unknown class "".
    EXPECT_NE(r.err.find(std::string("unknown class \"") + name + "\""), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << name;
  }
  // Wrong argument counts for template and classes also exit with status 1.
  EXPECT_EQ(RunTool({"template"}).status, 1);
  EXPECT_EQ(RunTool({"template", "DS_2D_Light", "DS_RotationFX"}).status, 1);
  EXPECT_EQ(RunTool({"classes", "extra"}).status, 1);
}

}  // namespace
