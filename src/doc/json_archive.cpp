#include "doc/json_archive.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "base/error.h"
#include "doc/base64.h"
#include "doc/guid.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

namespace gw {

// Keys keep the order of the field list, so "class" and "version" come first.
using json = nlohmann::ordered_json;

namespace {

// JSON nesting allowed by the parser: each object level of a document takes at most a
// few JSON levels (object, list, record, value), so this is far beyond any real show while
// the object limit itself is checked by the archive.
constexpr int kMaxJsonDepth = 4 * kMaxNestingDepth + 16;

[[noreturn]] void WriterError(const std::string& message) {
  throw HResultException(kE_FAIL, "JSON writer: " + message);
}

// The quiet NaN that "NaN" stands for; any other NaN keeps its bits as "NaN:0x7FC00001".
constexpr uint32_t kPlainNaNBits = 0x7FC00000u;

json FloatToJson(float value) {
  if (std::isnan(value)) {
    const auto bits = std::bit_cast<uint32_t>(value);
    if (bits == kPlainNaNBits) return "NaN";
    char text[24];
    std::snprintf(text, sizeof text, "NaN:0x%08X", static_cast<unsigned>(bits));
    return text;
  }
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest text that reads back as this float, when it survives the trip through
  // double; otherwise the exact double of the float.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  const double shortest = std::strtod(text, nullptr);
  if (static_cast<float>(shortest) == value) return shortest;
  return static_cast<double>(value);
}

json BytesToJson(const std::vector<uint8_t>& bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}

}  // namespace

// ---------------------------------------------------------------------------- writer

struct JsonWriterArchive::Impl {
  struct Frame {
    json* node;         // nullptr: a "no object" frame that takes no fields
    uint32_t expected;  // lists: the announced count
    std::string what;   // for messages
  };
  json root;
  bool rootStarted = false;
  std::vector<Frame> stack;

  std::string Where() const { return stack.empty() ? std::string("top level") : stack.back().what; }

  // The slot for a new value named `field` in the innermost container.
  json& Slot(const char* field) {
    if (stack.empty()) {
      if (rootStarted) WriterError("a second value at the top level");
      rootStarted = true;
      return root;
    }
    Frame& top = stack.back();
    if (top.node == nullptr) WriterError("a field written into no object in " + top.what);
    if (top.node->is_array()) {
      top.node->push_back(nullptr);
      return top.node->back();
    }
    if (field == nullptr) WriterError("a field without a name in " + top.what);
    if (top.node->contains(field))
      WriterError(std::string("field \"") + field + "\" written twice in " + top.what);
    return (*top.node)[field];
  }
  void Put(const char* field, json value) { Slot(field) = std::move(value); }
  void Push(const char* field, json value, uint32_t expected, std::string what) {
    json& slot = Slot(field);
    slot = std::move(value);
    stack.push_back({&slot, expected, std::move(what)});
  }
  void Pop() {
    if (stack.empty()) WriterError("End without Begin");
    stack.pop_back();
  }
};

JsonWriterArchive::JsonWriterArchive() : Archive(/*reading=*/false), impl_(new Impl) {}
JsonWriterArchive::~JsonWriterArchive() = default;

std::string JsonWriterArchive::Text(int indent) const {
  return impl_->root.dump(indent < 0 ? -1 : indent);
}

void JsonWriterArchive::UInt8(const char* f, uint8_t& v) { impl_->Put(f, v); }
void JsonWriterArchive::Bool8(const char* f, bool& v) { impl_->Put(f, v); }
void JsonWriterArchive::Int16(const char* f, int16_t& v) { impl_->Put(f, v); }
void JsonWriterArchive::Int32(const char* f, int32_t& v) { impl_->Put(f, v); }
void JsonWriterArchive::UInt32(const char* f, uint32_t& v) { impl_->Put(f, v); }
void JsonWriterArchive::Bool32(const char* f, bool& v) { impl_->Put(f, v); }
void JsonWriterArchive::Float(const char* f, float& v) { impl_->Put(f, FloatToJson(v)); }
void JsonWriterArchive::Int64(const char* f, int64_t& v) { impl_->Put(f, v); }
void JsonWriterArchive::Int32Pair(const char* f, IntPair& v) {
  impl_->Put(f, json::array({v.x, v.y}));
}
void JsonWriterArchive::String(const char* f, ds_string& v) { impl_->Put(f, ToUtf8(v)); }
void JsonWriterArchive::GuidString(const char* f, Guid& v) {
  impl_->Put(f, ToUtf8(GuidToString(v)));
}
void JsonWriterArchive::Blob(const char* f, DataBlob& v) {
  impl_->Put(f, json{{"name", ToUtf8(v.name)}, {"size", v.bytes.size()}, {"data", BytesToJson(v.bytes)}});
}
void JsonWriterArchive::Link(const char* f, ResourceLink& v) {
  impl_->Put(f, json{{"resourceId", v.resourceId},
                     {"moduleName", ToUtf8(v.moduleName)},
                     {"size", v.payload.size()},
                     {"payload", BytesToJson(v.payload)},
                     {"path", ToUtf8(v.path)}});
}
void JsonWriterArchive::Bytes(const char* f, std::vector<uint8_t>& v) {
  impl_->Put(f, json{{"size", v.size()}, {"data", BytesToJson(v)}});
}

bool JsonWriterArchive::BeginList(const char* f, uint32_t& count, size_t) {
  impl_->Push(f, json::array(), count,
              std::string("list \"") + (f ? f : "") + "\" in " + impl_->Where());
  return true;
}
void JsonWriterArchive::EndList() {
  if (impl_->stack.empty()) WriterError("EndList without BeginList");
  const Impl::Frame& top = impl_->stack.back();
  if (top.node == nullptr || !top.node->is_array()) WriterError("EndList closes no list");
  if (top.node->size() != top.expected)
    WriterError(top.what + " announced " + std::to_string(top.expected) + " elements and wrote " +
                std::to_string(top.node->size()));
  impl_->Pop();
}
void JsonWriterArchive::BeginRecord(const char* f) {
  impl_->Push(f, json::object(), 0,
              std::string("record \"") + (f ? f : "") + "\" in " + impl_->Where());
}
void JsonWriterArchive::EndRecord() { impl_->Pop(); }

bool JsonWriterArchive::BeginObject(const char* f, ObjectHeader& header) {
  if (header.className.empty()) {
    impl_->Put(f, nullptr);
    impl_->stack.push_back({nullptr, 0, "no object"});
    return false;
  }
  const std::string name = ToUtf8(header.className);
  impl_->Push(f, json{{"class", name}, {"version", header.version}}, 0, name);
  return true;
}
void JsonWriterArchive::EndObject() { impl_->Pop(); }

// ---------------------------------------------------------------------------- reader

namespace {

struct DepthExceeded {};

}  // namespace

struct JsonReaderArchive::Impl {
  enum class Kind { kList, kRecord, kObject };
  struct Frame {
    const json* node;  // nullptr: absent (every field reads as absent)
    Kind kind;
    std::string path;       // JSON pointer of this container
    std::string className;  // tagged objects: their class, for messages
    size_t next = 0;        // lists: the next element
    std::vector<std::string> seen;  // objects and records: the keys that were read
  };
  json root;
  bool rootTaken = false;
  std::vector<Frame> stack;
  int objectDepth = 0;

  [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
    std::string message = "JSON: " + problem + " at " + (path.empty() ? "/" : path);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (!it->className.empty()) {
        message += " in " + it->className;
        break;
      }
    }
    throw HResultException(kE_MediaNotFound, message);
  }

  static std::string EscapeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
    return out;
  }

  // The value for `field` in the innermost container, or nullptr when it is absent.
  // `path` receives its JSON pointer.
  const json* Find(const char* field, std::string& path) {
    if (stack.empty()) {
      if (rootTaken) Fail("", "the document has only one top-level value");
      rootTaken = true;
      path.clear();
      return &root;
    }
    Frame& top = stack.back();
    if (top.node == nullptr) return nullptr;
    if (top.kind == Kind::kList) {
      if (top.next >= top.node->size()) Fail(top.path, "more list elements read than present");
      path = top.path + "/" + std::to_string(top.next);
      return &(*top.node)[top.next++];
    }
    if (field == nullptr) Fail(top.path, "a field without a name");
    path = top.path + "/" + EscapeKey(field);
    top.seen.emplace_back(field);
    auto it = top.node->find(field);
    return it == top.node->end() ? nullptr : &*it;
  }

  template <class T>
  bool Integer(const char* field, T& out) {
    std::string path;
    const json* v = Find(field, path);
    if (v == nullptr) return false;
    bool ok = false;
    if (v->is_number_unsigned()) {
      const auto u = v->get<uint64_t>();
      ok = u <= static_cast<uint64_t>(std::numeric_limits<T>::max());
      if (ok) out = static_cast<T>(u);
    } else if (v->is_number_integer()) {
      const auto s = v->get<int64_t>();
      ok = s >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
           (s < 0 || static_cast<uint64_t>(s) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
      if (ok) out = static_cast<T>(s);
    }
    if (!ok)
      Fail(path, "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                     " to " + std::to_string(std::numeric_limits<T>::max()));
    return true;
  }

  bool Boolean(const char* field, bool& out) {
    std::string path;
    const json* v = Find(field, path);
    if (v == nullptr) return false;
    if (!v->is_boolean()) Fail(path, "expected true or false");
    out = v->get<bool>();
    return true;
  }

  const std::string* Text(const char* field, std::string& path) {
    const json* v = Find(field, path);
    if (v == nullptr) return nullptr;
    if (!v->is_string()) Fail(path, "expected a string");
    return v->get_ptr<const std::string*>();
  }

  // Reads the keys of a value that is itself a small fixed object (blob, link, bytes):
  // every key must be one of `allowed`.
  const json* Compound(const char* field, std::string& path,
                       std::initializer_list<std::string_view> allowed) {
    const json* v = Find(field, path);
    if (v == nullptr) return nullptr;
    if (!v->is_object()) Fail(path, "expected an object");
    for (const auto& item : v->items()) {
      bool known = false;
      for (std::string_view a : allowed) known = known || item.key() == a;
      if (!known) Fail(path, "unknown key \"" + item.key() + "\"");
    }
    return v;
  }

  // "data"/"payload" base64 text with its optional "size", into `out`.
  void ByteBlock(const json& v, const std::string& path, const char* dataKey,
                 std::vector<uint8_t>& out) {
    auto data = v.find(dataKey);
    auto size = v.find("size");
    if (data != v.end()) {
      if (!data->is_string()) Fail(path + "/" + dataKey, "expected base64 text");
      auto bytes = Base64Decode(data->get_ref<const std::string&>());
      if (!bytes) Fail(path + "/" + dataKey, "malformed base64 text");
      out = std::move(*bytes);
    }
    if (size != v.end()) {
      if (!size->is_number_unsigned() && !(size->is_number_integer() && size->get<int64_t>() >= 0))
        Fail(path + "/size", "expected a byte count");
      if (size->get<uint64_t>() != out.size())
        Fail(path + "/size", "byte count " + std::to_string(size->get<uint64_t>()) +
                                 " does not match the " + std::to_string(out.size()) +
                                 " bytes of the data");
    }
  }

  void StringKey(const json& v, const std::string& path, const char* key, ds_string& out) {
    auto it = v.find(key);
    if (it == v.end()) return;
    if (!it->is_string()) Fail(path + "/" + key, "expected a string");
    out = FromUtf8(it->get_ref<const std::string&>());
  }

  // Opens a container: `expected` is the JSON type it must have.
  const json* Open(const char* field, Kind kind, std::string& path) {
    const json* v = Find(field, path);
    if (v != nullptr && v->is_null() && kind == Kind::kObject) v = nullptr;
    if (v != nullptr) {
      const bool ok = kind == Kind::kList ? v->is_array() : v->is_object();
      if (!ok) Fail(path, kind == Kind::kList ? "expected a list" : "expected an object");
    }
    return v;
  }

  void Close(Kind kind) {
    if (stack.empty() || stack.back().kind != kind)
      throw HResultException(kE_FAIL, "JSON reader: End does not match its Begin");
    Frame& top = stack.back();
    if (top.node != nullptr && top.kind != Kind::kList) {
      for (const auto& item : top.node->items()) {
        const std::string& key = item.key();
        if (top.kind == Kind::kObject && (key == "class" || key == "version")) continue;
        bool read = false;
        for (const std::string& s : top.seen) read = read || s == key;
        if (!read) Fail(top.path, "unknown key \"" + key + "\"");
      }
    }
    if (kind == Kind::kObject) --objectDepth;
    stack.pop_back();
  }
};

JsonReaderArchive::JsonReaderArchive(std::string_view text)
    : Archive(/*reading=*/true), impl_(new Impl) {
  try {
    impl_->root = json::parse(text.begin(), text.end(),
                              [](int depth, json::parse_event_t, json&) {
                                if (depth > kMaxJsonDepth) throw DepthExceeded{};
                                return true;
                              });
  } catch (const DepthExceeded&) {
    throw HResultException(kE_MediaNotFound, "JSON: nesting deeper than " +
                                                 std::to_string(kMaxJsonDepth) + " levels");
  } catch (const json::exception& e) {
    throw HResultException(kE_MediaNotFound, std::string("JSON: ") + e.what());
  }
}

JsonReaderArchive::~JsonReaderArchive() = default;

void JsonReaderArchive::UInt8(const char* f, uint8_t& v) { impl_->Integer(f, v); }
void JsonReaderArchive::Int16(const char* f, int16_t& v) { impl_->Integer(f, v); }
void JsonReaderArchive::Int32(const char* f, int32_t& v) { impl_->Integer(f, v); }
void JsonReaderArchive::UInt32(const char* f, uint32_t& v) { impl_->Integer(f, v); }
void JsonReaderArchive::Int64(const char* f, int64_t& v) { impl_->Integer(f, v); }
void JsonReaderArchive::Bool8(const char* f, bool& v) { impl_->Boolean(f, v); }
void JsonReaderArchive::Bool32(const char* f, bool& v) { impl_->Boolean(f, v); }

void JsonReaderArchive::Float(const char* f, float& v) {
  std::string path;
  const json* j = impl_->Find(f, path);
  if (j == nullptr) return;
  if (j->is_number()) {
    const double d = j->get<double>();
    // Beyond FLT_MAX plus half its spacing a number would round to infinity.
    const double limit = double{std::numeric_limits<float>::max()} + std::ldexp(1.0, 103);
    if (!(std::fabs(d) < limit)) impl_->Fail(path, "number out of the float32 range");
    v = static_cast<float>(d);
  } else if (j->is_string() && *j == "NaN") {
    v = std::bit_cast<float>(kPlainNaNBits);
  } else if (j->is_string() && j->get_ref<const std::string&>().rfind("NaN:0x", 0) == 0) {
    // A NaN with its bits: exactly eight hex digits that make a NaN.
    const std::string& text = j->get_ref<const std::string&>();
    uint32_t bits = 0;
    const char* digits = text.data() + 6;
    const auto [end, ec] = std::from_chars(digits, text.data() + text.size(), bits, 16);
    if (ec != std::errc() || end != text.data() + text.size() || end - digits != 8 ||
        !std::isnan(std::bit_cast<float>(bits))) {
      impl_->Fail(path, "expected the bits of a NaN as NaN:0x followed by eight hex digits");
    }
    v = std::bit_cast<float>(bits);
  } else if (j->is_string() && *j == "Infinity") {
    v = std::numeric_limits<float>::infinity();
  } else if (j->is_string() && *j == "-Infinity") {
    v = -std::numeric_limits<float>::infinity();
  } else {
    impl_->Fail(path, "expected a number");
  }
}

void JsonReaderArchive::Int32Pair(const char* f, IntPair& v) {
  std::string path;
  const json* j = impl_->Find(f, path);
  if (j == nullptr) return;
  auto component = [&](size_t i, int32_t& out) {
    const json& c = (*j)[i];
    if (!c.is_number_integer() || c.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        c.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
        (c.is_number_unsigned() && c.get<uint64_t>() > uint64_t{INT32_MAX}))
      impl_->Fail(path, "expected a pair [x, y] of int32");
    out = static_cast<int32_t>(c.get<int64_t>());
  };
  if (!j->is_array() || j->size() != 2) impl_->Fail(path, "expected a pair [x, y] of int32");
  IntPair pair;
  component(0, pair.x);
  component(1, pair.y);
  v = pair;
}

void JsonReaderArchive::String(const char* f, ds_string& v) {
  std::string path;
  if (const std::string* s = impl_->Text(f, path)) v = FromUtf8(*s);
}

void JsonReaderArchive::GuidString(const char* f, Guid& v) {
  std::string path;
  const std::string* s = impl_->Text(f, path);
  if (s == nullptr) return;
  Guid guid;
  if (!GuidFromString(FromUtf8(*s), guid))
    impl_->Fail(path, "expected a GUID {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  v = guid;
}

void JsonReaderArchive::Blob(const char* f, DataBlob& v) {
  std::string path;
  const json* j = impl_->Compound(f, path, {"name", "size", "data"});
  if (j == nullptr) return;
  DataBlob blob = v;
  impl_->StringKey(*j, path, "name", blob.name);
  impl_->ByteBlock(*j, path, "data", blob.bytes);
  v = std::move(blob);
}

void JsonReaderArchive::Link(const char* f, ResourceLink& v) {
  std::string path;
  const json* j =
      impl_->Compound(f, path, {"resourceId", "moduleName", "size", "payload", "path"});
  if (j == nullptr) return;
  ResourceLink link = v;
  if (auto id = j->find("resourceId"); id != j->end()) {
    if (!id->is_number_integer() || id->get<int64_t>() < INT32_MIN ||
        id->get<int64_t>() > INT32_MAX ||
        (id->is_number_unsigned() && id->get<uint64_t>() > uint64_t{INT32_MAX}))
      impl_->Fail(path + "/resourceId", "expected an int32");
    link.resourceId = static_cast<int32_t>(id->get<int64_t>());
  }
  impl_->StringKey(*j, path, "moduleName", link.moduleName);
  impl_->ByteBlock(*j, path, "payload", link.payload);
  impl_->StringKey(*j, path, "path", link.path);
  v = std::move(link);
}

void JsonReaderArchive::Bytes(const char* f, std::vector<uint8_t>& v) {
  std::string path;
  const json* j = impl_->Compound(f, path, {"size", "data"});
  if (j == nullptr) return;
  std::vector<uint8_t> bytes = v;
  impl_->ByteBlock(*j, path, "data", bytes);
  v = std::move(bytes);
}

bool JsonReaderArchive::BeginList(const char* f, uint32_t& count, size_t) {
  std::string path;
  const json* j = impl_->Open(f, Impl::Kind::kList, path);
  if (j != nullptr && j->size() > std::numeric_limits<uint32_t>::max())
    impl_->Fail(path, "list too long");
  impl_->stack.push_back({j, Impl::Kind::kList, path, {}, 0, {}});
  if (j == nullptr) return false;
  count = static_cast<uint32_t>(j->size());
  return true;
}
void JsonReaderArchive::EndList() { impl_->Close(Impl::Kind::kList); }

void JsonReaderArchive::BeginRecord(const char* f) {
  std::string path;
  const json* j = impl_->Open(f, Impl::Kind::kRecord, path);
  impl_->stack.push_back({j, Impl::Kind::kRecord, path, {}, 0, {}});
}
void JsonReaderArchive::EndRecord() { impl_->Close(Impl::Kind::kRecord); }

bool JsonReaderArchive::BeginObject(const char* f, ObjectHeader& header) {
  std::string path;
  const json* j = impl_->Open(f, Impl::Kind::kObject, path);
  if (j == nullptr) {
    impl_->stack.push_back({nullptr, Impl::Kind::kObject, path, {}, 0, {}});
    ++impl_->objectDepth;
    return false;
  }
  if (impl_->objectDepth >= kMaxNestingDepth)
    impl_->Fail(path, "objects nested deeper than " + std::to_string(kMaxNestingDepth));
  auto cls = j->find("class");
  if (cls != j->end()) {
    if (!cls->is_string()) impl_->Fail(path + "/class", "expected a class name");
    const ds_string name = FromUtf8(cls->get_ref<const std::string&>());
    if (!header.className.empty() && name != header.className)
      impl_->Fail(path + "/class", "expected class \"" + ToUtf8(header.className) + "\", found \"" +
                                       cls->get_ref<const std::string&>() + "\"");
    header.className = name;
  } else if (header.className.empty()) {
    impl_->Fail(path, "missing \"class\"");
  }
  auto version = j->find("version");
  if (version == j->end()) impl_->Fail(path, "missing \"version\"");
  if (!version->is_number_unsigned() || version->get<uint64_t>() > UINT32_MAX)
    impl_->Fail(path + "/version", "expected a version from 0 to 4294967295");
  header.version = static_cast<uint32_t>(version->get<uint64_t>());
  impl_->stack.push_back({j, Impl::Kind::kObject, path, ToUtf8(header.className), 0, {}});
  ++impl_->objectDepth;
  return true;
}
void JsonReaderArchive::EndObject() { impl_->Close(Impl::Kind::kObject); }

void JsonReaderArchive::UnknownClass(const ObjectHeader& header) {
  std::string path;
  if (!impl_->stack.empty()) {
    path = impl_->stack.back().path;
    impl_->stack.back().className.clear();  // name the enclosing class, not the unknown one
  }
  impl_->Fail(path, "unknown class \"" + ToUtf8(header.className) + "\"");
}

}  // namespace gw
