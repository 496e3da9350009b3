// info: a short summary of a show, taken from its JSON form so that it names fields as the
// classes do: slides with their timing fields, objects by class, resources by kind and size.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <optional>

#include "commands.h"
#include "doc/base64.h"
#include "doc/slide_registry.h"
#include "show_document.h"

namespace gw::tool {
namespace {

using json = nlohmann::ordered_json;  // fields in the order the classes list them

bool IsObject(const json& j) { return j.is_object() && j.contains("class") && j["class"].is_string(); }

bool IsSlide(const json& j) {
  return IsObject(j) && SlideRegistry::Instance().Find(gw::FromUtf8(j["class"].get<std::string>())) != nullptr;
}

void Walk(const json& j, std::map<std::string, size_t>& byClass, std::vector<const json*>& slides) {
  if (IsObject(j)) ++byClass[j["class"].get<std::string>()];
  if (IsSlide(j)) slides.push_back(&j);
  if (j.is_object() || j.is_array()) {
    for (const json& child : j) Walk(child, byClass, slides);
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

std::string Scalar(const json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

}  // namespace

bool RunInfo(const Arguments& args, std::string* error) {
  const std::string& path = args.positional[0];
  Show show;
  if (!LoadShowFile(path, &show, error)) return false;
  const uint64_t streamBytes = WriteShow(show).size();
  const json doc = json::parse(ShowToJson(show));

  std::map<std::string, size_t> byClass;
  std::vector<const json*> slides;
  Walk(doc, byClass, slides);

  Print("show: %s (%llu bytes as written)\n", path.c_str(), static_cast<unsigned long long>(streamBytes));
  Print("root: %s version %u\n", doc["root"]["class"].get<std::string>().c_str(), doc["root"]["version"].get<unsigned>());
  Print("slides: %zu\n", slides.size());
  for (size_t i = 0; i < slides.size(); ++i) {
    const json& s = *slides[i];
    std::string line;
    for (const auto& item : s.items()) {
      if (item.key() == "version" || !(item.value().is_number() || item.value().is_boolean())) continue;
      line += " " + item.key() + "=" + Scalar(item.value());
    }
    // One pass through the slide: fade-in, display and fade-out, unless held.
    if (s.contains("fadeIn") && s.contains("displayTime") && s.contains("fadeOut") && s["fadeIn"].is_number() &&
        s["displayTime"].is_number() && s["fadeOut"].is_number()) {
      if (s.value("hold", 0) == 1) {
        line += " (held)";
      } else {
        const double length = s["fadeIn"].get<double>() + s["displayTime"].get<double>() + s["fadeOut"].get<double>();
        line += " length=" + json(length).dump() + "s";
      }
    }
    std::string name;
    if (s.contains("name") && s["name"].is_string()) name = " \"" + s["name"].get<std::string>() + "\"";
    Print("  slide %zu%s (%s):%s\n", i + 1, name.c_str(), s["class"].get<std::string>().c_str(), line.c_str());
  }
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
