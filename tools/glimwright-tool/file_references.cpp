#include "file_references.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "doc/base64.h"
#include "doc/json_text.h"
#include "doc/store/safe_file.h"

namespace gw::tool {
namespace {

using json::Document;
using Index = Document::Index;

// The JSON nesting the show reader accepts (json_archive.cpp); deeper texts fail there too.
constexpr int kMaxDepth = 416;

enum class Kind { kFile, kEffectFile, kMask, kEmbedLink, kEmbedBlob };

struct Marker {
  const char* key;
  Kind kind;
};
constexpr Marker kMarkers[] = {
    {"file", Kind::kFile},           {"effectFile", Kind::kEffectFile}, {"mask", Kind::kMask},
    {"embedLink", Kind::kEmbedLink}, {"embedBlob", Kind::kEmbedBlob},
};

struct Failure {
  std::string message;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 64-bit FNV-1a, for GUIDs made from a mask's bytes.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes, uint64_t seed) {
  uint64_t h = seed;
  for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

std::string GuidFromBytes(const std::vector<uint8_t>& bytes) {
  const uint64_t a = Fnv1a(bytes, 0xCBF29CE484222325ull), b = Fnv1a(bytes, 0x84222325CBF29CE4ull);
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

class Resolver {
 public:
  Resolver(const std::string& jsonPath, const std::string& text)
      : text_(text), doc_(text, kMaxDepth, json::kMaxJsonValues) {
    const size_t slash = jsonPath.find_last_of('/');
    folder_ = slash == std::string::npos ? "" : jsonPath.substr(0, slash + 1);
  }

  // The resolved text in `out`; false (and `out` untouched) when the text names no file.
  bool Run(std::string* result) {
    std::string where;
    Walk(Document::Root(), where);
    if (edits_.empty()) return false;
    AddTableEntries();
    std::sort(edits_.begin(), edits_.end(),
              [](const Edit& x, const Edit& y) { return x.begin != y.begin ? x.begin < y.begin : x.order < y.order; });
    std::string out;
    size_t size = text_.size();
    for (const Edit& e : edits_) size += e.text.size();
    if (size > kMaxJsonBytesOut) throw Failure{"the show's JSON with its files embedded would exceed " +
                                               std::to_string(kMaxJsonBytesOut) + " bytes"};
    out.reserve(size);
    size_t at = 0;
    for (const Edit& e : edits_) {
      // A reference standing for the whole document or for the resource table would take
      // the lists that receive its file with it.
      if (e.begin < at) throw Failure{"/: a file reference stands where the resource table's lists belong"};
      out.append(text_, at, e.begin - at);
      out += e.text;
      at = e.end;
    }
    out.append(text_, at, std::string::npos);
    *result = std::move(out);
    return true;
  }

 private:
  // Room for a show of kMaxReferencedBytes in base64 with its structure.
  static constexpr size_t kMaxJsonBytesOut = size_t{3} << 29;

  struct Edit {
    size_t begin, end;  // the bytes replaced (equal for an insertion)
    std::string text;
    size_t order;  // insertions at one place keep the order they were made in
  };
  struct Embedded {
    std::string name;     // the key's name: the file name
    int64_t number = 0;   // the key's number; unused for masks
    std::string guid;     // masks
    std::string base64;
    size_t size = 0;
  };

  void Replace(size_t begin, size_t end, std::string text) {
    edits_.push_back({begin, end, std::move(text), edits_.size()});
  }

  // Where the value at `i` ends (the offset after its last byte).
  size_t End(Index i) const {
    size_t pos = doc_.Offset(i);
    switch (doc_.TypeOf(i)) {
      case json::Type::kNull:
      case json::Type::kTrue:
        return pos + 4;
      case json::Type::kFalse:
        return pos + 5;
      case json::Type::kNumber:
        while (pos < text_.size() && std::string_view("0123456789+-.eE").find(text_[pos]) != std::string_view::npos) ++pos;
        return pos;
      case json::Type::kString:
        for (++pos; text_[pos] != '"'; ++pos) {
          if (text_[pos] == '\\') ++pos;
        }
        return pos + 1;
      case json::Type::kArray:
      case json::Type::kObject: {
        Index last = Document::kNone;
        for (Index c = doc_.FirstChild(i); c != doc_.Next(i); c = doc_.Next(c)) last = c;
        pos = last == Document::kNone ? pos + 1 : End(last);
        while (IsSpace(text_[pos])) ++pos;
        return pos + 1;  // the closing bracket
      }
    }
    return pos;
  }

  bool Empty(Index container) const { return doc_.FirstChild(container) == doc_.Next(container); }

  // The value of `key` in the object `obj`, or kNone.
  Index Member(Index obj, std::string_view key) const {
    if (obj == Document::kNone || doc_.TypeOf(obj) != json::Type::kObject) return Document::kNone;
    for (Index k = doc_.FirstChild(obj); k != doc_.Next(obj);) {
      const Index v = k + 1;
      if (doc_.String(k) == key) return v;
      k = doc_.Next(v);
    }
    return Document::kNone;
  }

  // The marker of the object `obj` when it is a reference: one key, a marker's, whose value
  // is a string. Anything else is an ordinary object ("effectFile" is also a field name:
  // {"effectFile": {"name": ..., "number": ...}} is a record of a fixed class).
  const Marker* MarkerOf(Index obj, Index* value) const {
    const Index k = doc_.FirstChild(obj);
    if (k == doc_.Next(obj) || doc_.Next(k + 1) != doc_.Next(obj) || doc_.TypeOf(k + 1) != json::Type::kString) {
      return nullptr;
    }
    const std::string key = doc_.String(k);
    for (const Marker& m : kMarkers) {
      if (key != m.key) continue;
      *value = k + 1;
      return &m;
    }
    return nullptr;
  }

  // `where` is the JSON path of `i`; it grows and shrinks back as the walk goes down.
  void Walk(Index i, std::string& where) {
    const json::Type type = doc_.TypeOf(i);
    const size_t length = where.size();
    if (type == json::Type::kArray) {
      size_t n = 0;
      for (Index c = doc_.FirstChild(i); c != doc_.Next(i); c = doc_.Next(c)) {
        where += "/" + std::to_string(n++);
        Walk(c, where);
        where.resize(length);
      }
      return;
    }
    if (type != json::Type::kObject) return;
    Index value = Document::kNone;
    if (const Marker* m = MarkerOf(i, &value)) {
      Resolve(*m, doc_.String(value), where.empty() ? "/" : where, doc_.Offset(i), End(i));
      return;
    }
    for (Index k = doc_.FirstChild(i); k != doc_.Next(i);) {
      const Index v = k + 1;
      if (doc_.TypeOf(v) == json::Type::kObject || doc_.TypeOf(v) == json::Type::kArray) {
        where += "/" + doc_.String(k);
        Walk(v, where);
        where.resize(length);
      }
      k = doc_.Next(v);
    }
  }

  // The file's bytes, read as the loader reads a file (after following links).
  std::vector<uint8_t> Read(const std::string& path, const std::string& where, std::string* real) {
    if (path.empty()) throw Failure{where + ": a file reference with an empty path"};
    const std::string full = path[0] == '/' ? path : folder_ + path;
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(full.c_str(), nullptr), &std::free);
    if (!resolved) throw Failure{where + ": cannot embed \"" + full + "\": not found"};
    *real = resolved.get();
    std::vector<uint8_t> bytes;
    Error error;
    if (!store::ReadExternalFile(*real, store::kMaxExternalFileBytes, &bytes, &error)) {
      throw Failure{where + ": cannot embed \"" + full + "\": " + error.message};
    }
    total_ += bytes.size();
    if (total_ > kMaxReferencedBytes) {
      throw Failure{where + ": the files named by the show exceed " + std::to_string(kMaxReferencedBytes) + " bytes"};
    }
    return bytes;
  }

  void Resolve(const Marker& m, const std::string& path, const std::string& where, size_t begin, size_t end) {
    std::string real;
    if (m.kind == Kind::kEmbedLink || m.kind == Kind::kEmbedBlob) {
      const std::vector<uint8_t> bytes = Read(path, where, &real);
      const std::string name = JsonQuoted(FileName(real)), size = std::to_string(bytes.size());
      const std::string data = "\"" + Base64Encode(bytes.data(), bytes.size()) + "\"";
      if (m.kind == Kind::kEmbedLink) {
        Replace(begin, end, "{\"resourceId\": 0, \"moduleName\": \"\", \"size\": " + size + ", \"payload\": " + data +
                                ", \"path\": " + name + "}");
      } else {
        Replace(begin, end, "{\"name\": " + name + ", \"size\": " + size + ", \"data\": " + data + "}");
      }
      return;
    }
    std::map<std::string, size_t>& seen = m.kind == Kind::kFile ? files_ : m.kind == Kind::kEffectFile ? effects_ : masks_;
    std::vector<Embedded>& table = m.kind == Kind::kFile ? fileEntries_ : m.kind == Kind::kEffectFile ? effectEntries_ : maskEntries_;
    // One entry per file, whatever path names it.
    std::unique_ptr<char, decltype(&std::free)> resolved(
        realpath((path.empty() || path[0] == '/' ? path : folder_ + path).c_str(), nullptr), &std::free);
    auto found = resolved ? seen.find(resolved.get()) : seen.end();
    if (found == seen.end()) {
      const std::vector<uint8_t> bytes = Read(path, where, &real);
      Embedded e;
      e.name = FileName(real);
      e.size = bytes.size();
      e.base64 = Base64Encode(bytes.data(), bytes.size());
      if (m.kind == Kind::kMask) {
        e.guid = GuidFromBytes(bytes);
      } else {
        // Keys are (name, number): the first number the show does not use yet for this name.
        e.number = 1;
        while (!usedKeys_.insert({e.name, e.number}).second) ++e.number;
      }
      found = seen.emplace(real, table.size()).first;
      table.push_back(std::move(e));
    }
    const Embedded& e = table[found->second];
    if (m.kind == Kind::kMask) {
      Replace(begin, end, "\"" + e.guid + "\"");
    } else {
      Replace(begin, end, "{\"name\": " + JsonQuoted(e.name) + ", \"number\": " + std::to_string(e.number) + "}");
    }
  }

  // Keys the show's own tables already use, so that new ones do not take them.
  void CollectUsedKeys(Index table) {
    if (table == Document::kNone || doc_.TypeOf(table) != json::Type::kArray) return;
    for (Index c = doc_.FirstChild(table); c != doc_.Next(table); c = doc_.Next(c)) {
      const Index name = Member(c, "name"), number = Member(c, "number");
      if (name == Document::kNone || number == Document::kNone || doc_.TypeOf(name) != json::Type::kString ||
          doc_.TypeOf(number) != json::Type::kNumber) {
        continue;
      }
      const json::Number n = doc_.NumberOf(number);
      if (n.kind == json::Number::Kind::kDouble) continue;
      usedKeys_.insert({doc_.String(name), n.kind == json::Number::Kind::kSigned ? n.s : static_cast<int64_t>(n.u)});
    }
  }

  static std::string KeyedEntries(const std::vector<Embedded>& entries) {
    std::string out;
    for (const Embedded& e : entries) {
      if (!out.empty()) out += ", ";
      out += "{\"name\": " + JsonQuoted(e.name) + ", \"number\": " + std::to_string(e.number) +
             ", \"links\": [{\"resourceId\": 0, \"moduleName\": \"\", \"size\": " + std::to_string(e.size) +
             ", \"payload\": \"" + e.base64 + "\", \"path\": " + JsonQuoted(e.name) + "}]}";
    }
    return out;
  }

  static std::string ImageEntries(const std::vector<Embedded>& entries) {
    std::string out;
    for (const Embedded& e : entries) {
      if (!out.empty()) out += ", ";
      out += "{\"guid\": \"" + e.guid + "\", \"name\": " + JsonQuoted(e.name) + ", \"flag\": true, \"picture\": {\"name\": " +
             JsonQuoted(e.name) + ", \"size\": " + std::to_string(e.size) + ", \"data\": \"" + e.base64 + "\"}}";
    }
    return out;
  }

  // Appends the embedded files to the resource table's lists, making the lists (and the
  // table) when the show has none.
  void AddTableEntries() {
    const Index root = Document::Root();
    if (doc_.TypeOf(root) != json::Type::kObject) throw Failure{"/: the show's JSON is not an object"};
    const Index resources = Member(root, "resources");
    if (resources != Document::kNone && doc_.TypeOf(resources) != json::Type::kObject) {
      throw Failure{"/resources: files are named by the show but its resource table is not an object"};
    }
    const std::pair<const char*, std::string> lists[] = {
        {"embeddedFiles", KeyedEntries(fileEntries_)},
        {"embeddedEffects", KeyedEntries(effectEntries_)},
        {"embeddedImages", ImageEntries(maskEntries_)},
    };
    std::string missing;  // lists the table does not have yet
    for (const auto& [name, entries] : lists) {
      if (entries.empty()) continue;
      const Index list = Member(resources, name);
      if (list == Document::kNone) {
        missing += std::string(missing.empty() ? "" : ", ") + "\"" + name + "\": [" + entries + "]";
        continue;
      }
      if (doc_.TypeOf(list) != json::Type::kArray) throw Failure{std::string("/resources/") + name + ": not a list"};
      const size_t close = End(list) - 1;
      Replace(close, close, (Empty(list) ? "" : ", ") + entries);
    }
    if (missing.empty()) return;
    if (resources == Document::kNone) {
      const size_t close = End(root) - 1;
      Replace(close, close, std::string(Empty(root) ? "" : ", ") +
                                "\"resources\": {\"class\": \"DS_DocResManager\", \"version\": 3, " + missing + "}");
    } else {
      const size_t close = End(resources) - 1;
      Replace(close, close, (Empty(resources) ? "" : ", ") + missing);
    }
  }

 public:
  void Prepare() {
    const Index resources = Member(Document::Root(), "resources");
    CollectUsedKeys(Member(resources, "embeddedFiles"));
    CollectUsedKeys(Member(resources, "embeddedEffects"));
  }

 private:
  const std::string& text_;
  Document doc_;
  std::string folder_;
  std::vector<Edit> edits_;
  size_t total_ = 0;
  std::set<std::pair<std::string, int64_t>> usedKeys_;
  std::map<std::string, size_t> files_, effects_, masks_;
  std::vector<Embedded> fileEntries_, effectEntries_, maskEntries_;
};

}  // namespace

bool ResolveFileReferences(const std::string& jsonPath, std::string* text, std::string* error) {
  // Most texts name no file: those are not parsed twice. (A key spelled with escapes is
  // not a reference; the show reader then reports it as unknown.)
  bool named = false;
  for (const Marker& m : kMarkers) named = named || text->find("\"" + std::string(m.key) + "\"") != std::string::npos;
  if (!named) return true;
  try {
    std::string out;
    Resolver resolver(jsonPath, *text);
    resolver.Prepare();
    if (resolver.Run(&out)) *text = std::move(out);
    return true;
  } catch (const Failure& f) {
    *error = f.message;
  } catch (const HResultException& e) {
    *error = e.error().message;
  }
  return false;
}

std::string JsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace gw::tool
