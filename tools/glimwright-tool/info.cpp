// info: a short summary of a show: each slide's timing from the slide itself, objects by
// class and resources by kind and size, gathered by walking the show's field lists once (as
// writing would) without making its JSON form, so memory follows the show alone.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

#include "commands.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"
#include "show/ds_slide_container.h"
#include "show_document.h"
#include "show_root.h"

namespace gw::tool {
namespace {

// What the first bytes of an embedded file say it is.
std::string Kind(const std::vector<uint8_t>& payload) {
  if (payload.empty()) return "links without embedded bytes";
  const std::string h(payload.begin(), payload.begin() + static_cast<long>(std::min<size_t>(payload.size(), 12)));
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

// Counts of one keyed-links list of the resource table.
struct KeyedLinks {
  size_t keys = 0, links = 0;
  std::map<std::string, Tally> kinds;
};

void PrintKeyedLinks(const char* title, const KeyedLinks& list) {
  Print("  %s: %zu keys, %zu links\n", title, list.keys, list.links);
  for (const auto& [kind, t] : list.kinds) Print("    %-30s %6zu  %12llu bytes\n", kind.c_str(), t.count,
                                                 static_cast<unsigned long long>(t.bytes));
}

// Walks a show as a writing archive and keeps only counts: objects by class, the root's tag
// and, inside the resource table, its lists and the kinds and sizes of what they embed.
class SummaryArchive final : public Archive {
 public:
  SummaryArchive() : Archive(/*reading=*/false) {}

  std::map<std::string, size_t> byClass;
  std::string rootClass;
  uint32_t rootVersion = 0;
  KeyedLinks files, effects;
  size_t frameTimeLists = 0;
  Tally images;

  void UInt8(const char*, uint8_t&) override {}
  void Bool8(const char*, bool&) override {}
  void Int16(const char*, int16_t&) override {}
  void Int32(const char*, int32_t&) override {}
  void UInt32(const char*, uint32_t&) override {}
  void Bool32(const char*, bool&) override {}
  void Float(const char*, float&) override {}
  void Int64(const char*, int64_t&) override {}
  void Int32Pair(const char*, IntPair&) override {}
  void String(const char*, ds_string&) override {}
  void GuidString(const char*, Guid&) override {}
  void Bytes(const char*, std::vector<uint8_t>&) override {}
  void Blob(const char* field, DataBlob& v) override {
    if (section_ == "embeddedImages" && field != nullptr && std::string_view(field) == "picture") images.bytes += v.bytes.size();
  }
  void Link(const char*, ResourceLink& v) override {
    KeyedLinks* list = section_ == "embeddedFiles" ? &files : section_ == "embeddedEffects" ? &effects : nullptr;
    if (list == nullptr) return;
    Tally& t = list->kinds[Kind(v.payload)];
    ++t.count;
    t.bytes += v.payload.size();
    ++list->links;
  }
  bool BeginList(const char* field, uint32_t& count, size_t) override {
    if (InResourceTable() && field != nullptr) {
      section_ = field;
      if (section_ == "embeddedFiles") files.keys = count;
      if (section_ == "embeddedEffects") effects.keys = count;
      if (section_ == "frameTimes") frameTimeLists = count;
      if (section_ == "embeddedImages") images.count = count;
    }
    stack_.push_back({Frame::kList, field ? field : ""});
    return true;
  }
  void EndList() override { Pop(); }
  void BeginRecord(const char* field) override { stack_.push_back({Frame::kRecord, field ? field : ""}); }
  void EndRecord() override { Pop(); }
  bool BeginObject(const char* field, ObjectHeader& header) override {
    if (header.className.empty()) {
      stack_.push_back({Frame::kNone, ""});
      return false;
    }
    const std::string name = ToUtf8(header.className);
    ++byClass[name];
    if (stack_.size() == 1 && field != nullptr && std::string_view(field) == "root") {
      rootClass = name;
      rootVersion = header.version;
    }
    stack_.push_back({Frame::kObject, field ? field : ""});
    return true;
  }
  void EndObject() override { Pop(); }
  void UnknownClass(const ObjectHeader&) override {}

 private:
  struct Frame {
    enum Kind { kList, kRecord, kObject, kNone } kind;
    std::string field;
  };
  // Directly inside the table: the top-level record, then the "resources" object.
  bool InResourceTable() const {
    return stack_.size() == 2 && stack_[1].kind == Frame::kObject && stack_[1].field == "resources";
  }
  void Pop() {
    stack_.pop_back();
    if (stack_.size() == 2) section_.clear();  // a list of the table ended
  }
  std::vector<Frame> stack_;
  std::string section_;  // the resource-table list being walked
};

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
  SummaryArchive summary;
  summary.BeginRecord(nullptr);
  FixedObject(summary, "root", *show.root);
  FixedObject(summary, "resources", *show.resources);
  summary.EndRecord();
  const std::vector<const DS_SlideContainer*> slides = RootSlides(*show.root);

  Print("show: %s (%llu bytes as written)\n", Printable(path).c_str(), static_cast<unsigned long long>(streamBytes));
  Print("root: %s version %u\n", summary.rootClass.c_str(), summary.rootVersion);
  Print("slides: %zu\n", slides.size());
  for (size_t i = 0; i < slides.size(); ++i) Print("%s\n", SlideLine(i, *slides[i]).c_str());
  size_t objects = 0;
  for (const auto& [name, n] : summary.byClass) objects += n;
  Print("objects: %zu\n", objects);
  for (const auto& [name, n] : summary.byClass) Print("  %-36s %6zu\n", Printable(name).c_str(), n);

  Print("resources:\n");
  PrintKeyedLinks("embedded files", summary.files);
  Print("  frame-time lists: %zu\n", summary.frameTimeLists);
  PrintKeyedLinks("embedded effects", summary.effects);
  Print("  GUID images: %zu, %llu bytes\n", summary.images.count, static_cast<unsigned long long>(summary.images.bytes));
  return true;
}

}  // namespace gw::tool
