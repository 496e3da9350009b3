// info: a short summary of a show: each slide's timing from the slide itself, objects by
// class and resources by kind and size from the show's JSON form (which names every class).
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "commands.h"
#include "doc/base64.h"
#include "show/ds_slide_container.h"
#include "show_document.h"
#include "show_root.h"

namespace gw::tool {
namespace {

using json = nlohmann::ordered_json;  // fields in the order the classes list them

bool IsObject(const json& j) { return j.is_object() && j.contains("class") && j["class"].is_string(); }

void CountClasses(const json& j, std::map<std::string, size_t>& byClass) {
  if (IsObject(j)) ++byClass[j["class"].get<std::string>()];
  if (j.is_object() || j.is_array()) {
    for (const json& child : j) CountClasses(child, byClass);
  }
}

// What the first bytes of an embedded file say it is.
std::string Kind(const json& link) {
  const uint64_t size = link.value("size", uint64_t{0});
  if (size == 0) return "links without embedded bytes";
  const std::string text = link.value("payload", std::string());
  const auto head = Base64Decode(text.substr(0, 16));
  if (!head) return "other";
  const std::string h(head->begin(), head->end());
  if (h.rfind("\x89PNG", 0) == 0) return "PNG pictures";
  if (h.rfind("\xFF\xD8\xFF", 0) == 0) return "JPEG pictures";
  if (h.rfind("BM", 0) == 0) return "BMP pictures";
  if (h.rfind("DDS ", 0) == 0) return "DDS pictures";
  if (h.rfind("xof ", 0) == 0) return "X meshes";
  if (h.rfind("RIFF", 0) == 0 && h.size() >= 12 && h.compare(8, 4, "WAVE") == 0) return "WAV sounds";
  if (h.rfind("ID3", 0) == 0 || (h.size() >= 2 && uint8_t(h[0]) == 0xFF && (uint8_t(h[1]) & 0xE0) == 0xE0))
    return "MP3 sounds";
  return "other";
}

struct Tally {
  size_t count = 0;
  uint64_t bytes = 0;
};

void Print(const char* fmt, auto... values) { std::printf(fmt, values...); }

void PrintKeyedLinks(const char* title, const json& list) {
  std::map<std::string, Tally> kinds;
  size_t links = 0;
  if (list.is_array()) {
    for (const json& entry : list) {
      const json* l = entry.contains("links") ? &entry["links"] : nullptr;
      if (l == nullptr || !l->is_array()) continue;
      for (const json& link : *l) {
        Tally& t = kinds[Kind(link)];
        ++t.count;
        t.bytes += link.value("size", uint64_t{0});
        ++links;
      }
    }
  }
  Print("  %s: %zu keys, %zu links\n", title, list.is_array() ? list.size() : size_t{0}, links);
  for (const auto& [kind, t] : kinds) Print("    %-30s %6zu  %12llu bytes\n", kind.c_str(), t.count,
                                            static_cast<unsigned long long>(t.bytes));
}

// The shortest text that reads back as the same float (2.5, not 2.500000).
std::string Number(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A name from the show with control characters shown as '?', so that it cannot move the
// terminal's cursor or change its colours.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// One slide's line: its timing settings under the names its JSON form uses, and the length
// of one pass (fade-in, display, fade-out), unless the slide holds.
std::string SlideLine(size_t index, const DS_SlideContainer& s) {
  std::string line = "  slide " + std::to_string(index + 1);
  if (!s.name.Value().empty()) line += " \"" + Printable(ToUtf8(s.name.Value())) + "\"";
  line += " (" + ToUtf8(s.ClassName()) + "):";
  line += " hold=" + std::to_string(s.hold.Value());
  line += " fadeIn=" + Number(s.fadeIn.Value());
  line += " fadeOut=" + Number(s.fadeOut.Value());
  line += " displayTime=" + Number(s.displayTime.Value());
  line += " objectLoopPeriod=" + std::to_string(s.objectLoopPeriod.Value());
  line += " objects=" + std::to_string(s.objectDescriptions.size());
  line += " sounds=" + std::to_string(s.soundDescriptions.size());
  if (s.hold.Value() == 1) {
    line += " (held)";
  } else {
    line += " length=" + Number(s.fadeIn.Value() + s.displayTime.Value() + s.fadeOut.Value()) + "s";
  }
  return line;
}

}  // namespace

bool RunInfo(const Arguments& args, std::string* error) {
  const std::string& path = args.positional[0];
  Show show;
  if (!LoadShowFile(path, &show, error)) return false;
  const uint64_t streamBytes = WriteShow(show).size();
  const json doc = json::parse(ShowToJson(show));

  std::map<std::string, size_t> byClass;
  CountClasses(doc, byClass);
  const std::vector<const DS_SlideContainer*> slides = RootSlides(*show.root);

  Print("show: %s (%llu bytes as written)\n", path.c_str(), static_cast<unsigned long long>(streamBytes));
  Print("root: %s version %u\n", doc["root"]["class"].get<std::string>().c_str(), doc["root"]["version"].get<unsigned>());
  Print("slides: %zu\n", slides.size());
  for (size_t i = 0; i < slides.size(); ++i) Print("%s\n", SlideLine(i, *slides[i]).c_str());
  size_t objects = 0;
  for (const auto& [name, n] : byClass) objects += n;
  Print("objects: %zu\n", objects);
  for (const auto& [name, n] : byClass) Print("  %-36s %6zu\n", name.c_str(), n);

  const json& res = doc["resources"];
  Print("resources:\n");
  PrintKeyedLinks("embedded files", res.value("embeddedFiles", json::array()));
  const json times = res.value("frameTimes", json::array());
  Print("  frame-time lists: %zu\n", times.size());
  PrintKeyedLinks("embedded effects", res.value("embeddedEffects", json::array()));
  Tally images;
  for (const json& image : res.value("embeddedImages", json::array())) {
    ++images.count;
    if (image.contains("picture")) images.bytes += image["picture"].value("size", uint64_t{0});
  }
  Print("  GUID images: %zu, %llu bytes\n", images.count, static_cast<unsigned long long>(images.bytes));
  return true;
}

}  // namespace gw::tool
