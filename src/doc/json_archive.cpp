/*
 * Implements the JSON form of gw::Archive in two halves. The writer builds compact JSON in a
 * string, or streams it to a FILE once 64 KiB have gathered. It keeps a stack of open lists,
 * records and objects to place commas, keys and indentation, and to refuse duplicate keys,
 * unmatched Ends and lists whose element count differs from the announced one. The reader parses
 * the whole text into a json::Document up front. It then answers each field call from the
 * innermost open container, by key or by the next list element; an absent key leaves the caller's
 * value unchanged. Begin and End calls must pair up in the same order on both sides.
 */
#include "doc/json_archive.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "base/error.h"
#include "doc/base64.h"
#include "doc/guid.h"
#include "doc/json_text.h"
#include "doc/resource_link.h"
#include "doc/stream_types.h"

namespace gw {

namespace {

// JSON nesting allowed by the parser: each object level of a document takes at most a
// few JSON levels (object, list, record, value), so this is far beyond any real show while
// the object limit itself is checked by the archive.
constexpr int kMaxJsonDepth = 4 * kMaxNestingDepth + 16;

// Writer misuse (bad nesting, duplicate or missing keys, wrong element counts) throws with
// kE_FAIL. Problems in a document being read throw kE_MediaNotFound instead.
[[noreturn]] void WriterError(const std::string& message) {
  throw HResultException(kE_FAIL, "JSON writer: " + message);
}

// The quiet NaN that "NaN" stands for; any other NaN keeps its bits as "NaN:0x7FC00001".
constexpr uint32_t kPlainNaNBits = 0x7FC00000u;

// Text taken from the document for a message: at most this many bytes of it.
constexpr size_t kQuotedBytes = 80;

// Short text is quoted whole. Longer text is cut to at most 80 bytes and followed by its full
// size, e.g. a 200-byte key becomes its first 80 bytes, then "..." and "(200 bytes)".
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedBytes) return "\"" + std::string(text) + "\"";
  size_t cut = kQuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return "\"" + std::string(text.substr(0, cut)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

// A number as JSON text: doubles always show a point or exponent, so they read back as
// numbers with a fraction.
std::string DoubleText(double value) {
  char text[40];
  // to_chars gives the shortest text that round-trips, which for 3.0 is just "3"; appending ".0"
  // keeps it a fraction. Text such as "1e+20" already has an exponent and is left alone.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string out(text, end);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The float as JSON: a number, or one of the strings for values JSON has no number for.
std::string FloatText(float value) {
  if (std::isnan(value)) {
    // Every NaN other than the plain quiet one keeps its exact bits, which Float on the reader
    // side restores.
    const auto bits = std::bit_cast<uint32_t>(value);
    if (bits == kPlainNaNBits) return "\"NaN\"";
    char text[24];
    std::snprintf(text, sizeof text, "\"NaN:0x%08X\"", static_cast<unsigned>(bits));
    return text;
  }
  // JSON has no number for infinity, so both signs become strings that the reader recognizes.
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  // The shortest text that reads back as this float, when it survives the trip through
  // double; otherwise the exact double of the float.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  const double shortest = std::strtod(text, nullptr);
  // For 0.1f the float's shortest text is "0.1". Its double rounds back to 0.1f, so "0.1" is
  // written rather than 0.10000000149011612.
  if (static_cast<float>(shortest) == value) return DoubleText(shortest);
  return DoubleText(static_cast<double>(value));
}

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only '"', '\\' and bytes below 0x20 need escaping. UTF-8 bytes of 0x80 and above pass
    // through, and each unescaped run is copied in one append.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

// Compact JSON (as the writer makes it) laid out with `indent` spaces per level, a key and
// its value on one line, empty containers as {} and [].
std::string Reindent(std::string_view compact, int indent) {
  std::string out;
  out.reserve(compact.size() * 2);
  size_t depth = 0;
  bool inString = false;
  auto newline = [&] {
    out += '\n';
    out.append(depth * static_cast<size_t>(indent), ' ');
  };
  for (size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    // Inside a string, punctuation is copied as is. A backslash copies the following character
    // with it, so an escaped quote does not end the string.
    if (inString) {
      out += c;
      if (c == '\\') {
        out += compact[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        out += c;
        break;
      case '{':
      case '[':
        out += c;
        // An empty container keeps its closing bracket on the same line and does not change the
        // depth.
        if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
          out += compact[++i];
        } else {
          ++depth;
          newline();
        }
        break;
      case '}':
      case ']':
        --depth;
        newline();
        out += c;
        break;
      case ',':
        out += c;
        newline();
        break;
      case ':':
        out += ": ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------- writer

struct JsonWriterArchive::Impl {
  // kNone is the placeholder pushed for an absent object written as null. It accepts no fields,
  // and EndObject removes it.
  enum class Kind { kList, kRecord, kObject, kNone };
  struct Frame {
    Kind kind;
    uint32_t count = 0;       // values written into it
    // Close compares this with count, so a list must hold exactly the announced number of values.
    uint32_t expected = 0;    // lists: the announced count
    // Scanned linearly on each write to refuse a repeated key.
    std::vector<std::string> keys;  // records and objects: the field names written
    std::string what;         // for messages
  };
  // A null file means the text is kept in memory and read back with Text().
  std::FILE* file = nullptr;  // streaming; null: in memory
  // -1 means compact output with no newlines. The default constructor never changes it, so the
  // in-memory text is always compact.
  int indent = -1;
  // Set by the first short fwrite and never cleared, so every later Flush also reports failure.
  bool failed = false;
  std::string out;
  // Refuses a second value at the top level: a document holds exactly one.
  bool rootStarted = false;
  std::vector<Frame> stack;

  static constexpr size_t kFlushBytes = size_t{1} << 16;

  std::string Where() const { return stack.empty() ? std::string("top level") : stack.back().what; }

  // Only a streaming writer empties its buffer, and only once it holds at least 64 KiB, which
  // keeps fwrite calls few and large.
  void Spill() {
    if (file != nullptr && out.size() >= kFlushBytes) Flush();
  }
  bool Flush() {
    // An in-memory writer has nothing to flush and always succeeds.
    if (file == nullptr) return true;
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file) != out.size()) failed = true;
    out.clear();
    return !failed && std::ferror(file) == 0;
  }
  void Newline(size_t depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(depth * static_cast<size_t>(indent), ' ');
  }

  // Starts a value named `field` in the innermost container: separator, layout and key.
  void Slot(const char* field) {
    if (stack.empty()) {
      if (rootStarted) WriterError("a second value at the top level");
      rootStarted = true;
      return;
    }
    Frame& top = stack.back();
    if (top.kind == Kind::kNone) WriterError("a field written into no object in " + top.what);
    // Records and objects need a unique, non-null key; list elements take none.
    if (top.kind != Kind::kList) {
      if (field == nullptr) WriterError("a field without a name in " + top.what);
      for (const std::string& k : top.keys) {
        if (k == field)
          WriterError(std::string("field \"") + field + "\" written twice in " + top.what);
      }
      top.keys.emplace_back(field);
    }
    // Every value except the first in a container is preceded by a comma.
    if (top.count > 0) out += ',';
    // The depth is the number of open containers, so a value is indented one level deeper than its
    // container's opening line.
    Newline(stack.size());
    if (top.kind != Kind::kList) {
      AppendEscaped(out, field);
      out += indent < 0 ? ":" : ": ";
    }
    ++top.count;
  }
  void Put(const char* field, std::string_view text) {
    Slot(field);
    out += text;
    Spill();
  }
  void PutString(const char* field, std::string_view text) {
    Slot(field);
    AppendEscaped(out, text);
    Spill();
  }
  template <class T>
  void PutInteger(const char* field, T value) {
    char text[24];
    // 24 characters hold any 64-bit integer: at most 20 digits plus a sign.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    Put(field, std::string_view(text, static_cast<size_t>(end - text)));
  }
  // Base64 in pieces, so a large block never needs a second copy in memory.
  void PutBase64(const char* field, const std::vector<uint8_t>& bytes) {
    Slot(field);
    out += '"';
    // 49152 bytes is a multiple of 3, so only the last piece can carry '=' padding and the pieces
    // join into one valid base64 string. Each full piece encodes to 65536 characters.
    constexpr size_t kPiece = 3 * 16384;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
      out += Base64Encode(bytes.data() + at, std::min(kPiece, bytes.size() - at));
      Spill();
    }
    out += '"';
  }
  void Open(const char* field, Kind kind, uint32_t expected, std::string what) {
    // The container's key and comma go into its parent before its own frame is pushed.
    Slot(field);
    out += kind == Kind::kList ? '[' : '{';
    stack.push_back({kind, 0, expected, {}, std::move(what)});
  }
  void Close(Kind kind) {
    if (stack.empty()) WriterError("End without Begin");
    const Frame& top = stack.back();
    // Ending the null placeholder writes nothing, because "null" already stood for the whole
    // object.
    if (top.kind == Kind::kNone && kind == Kind::kObject) {
      stack.pop_back();
      return;
    }
    if (top.kind != kind) WriterError("End does not match its Begin in " + top.what);
    // A list announced with count 3 and given 2 values fails here.
    if (kind == Kind::kList && top.count != top.expected)
      WriterError(top.what + " announced " + std::to_string(top.expected) + " elements and wrote " +
                  std::to_string(top.count));
    const bool empty = top.count == 0;
    stack.pop_back();
    // An empty container closes on its own line only when it has contents; otherwise it closes
    // right after its opening bracket.
    if (!empty) Newline(stack.size());
    out += kind == Kind::kList ? ']' : '}';
    Spill();
  }
};

JsonWriterArchive::JsonWriterArchive() : Archive(/*reading=*/false), impl_(new Impl) {}
JsonWriterArchive::JsonWriterArchive(std::FILE* out, int indent)
    : Archive(/*reading=*/false), impl_(new Impl) {
  impl_->file = out;
  // Any negative indent is normalized to -1, meaning compact.
  impl_->indent = indent < 0 ? -1 : indent;
}
JsonWriterArchive::~JsonWriterArchive() = default;

std::string JsonWriterArchive::Text(int indent) const {
  if (impl_->file != nullptr) WriterError("Text() of a writer that streams to a file");
  // Reindent relies on the stored text being compact, which the in-memory writer guarantees.
  return indent < 0 ? impl_->out : Reindent(impl_->out, indent);
}

bool JsonWriterArchive::Flush() { return impl_->Flush(); }

void JsonWriterArchive::UInt8(const char* f, uint8_t& v) { impl_->PutInteger(f, unsigned{v}); }
void JsonWriterArchive::Bool8(const char* f, bool& v) { impl_->Put(f, v ? "true" : "false"); }
void JsonWriterArchive::Int16(const char* f, int16_t& v) { impl_->PutInteger(f, int{v}); }
void JsonWriterArchive::Int32(const char* f, int32_t& v) { impl_->PutInteger(f, v); }
void JsonWriterArchive::UInt32(const char* f, uint32_t& v) { impl_->PutInteger(f, v); }
// A 32-bit boolean is written exactly like an 8-bit one, as true or false.
void JsonWriterArchive::Bool32(const char* f, bool& v) { impl_->Put(f, v ? "true" : "false"); }
void JsonWriterArchive::Float(const char* f, float& v) { impl_->Put(f, FloatText(v)); }
void JsonWriterArchive::Int64(const char* f, int64_t& v) { impl_->PutInteger(f, v); }
void JsonWriterArchive::Int32Pair(const char* f, IntPair& v) {
  // A pair is a two-element list [x, y].
  impl_->Open(f, Impl::Kind::kList, 2, "pair");
  impl_->PutInteger(nullptr, v.x);
  impl_->PutInteger(nullptr, v.y);
  impl_->Close(Impl::Kind::kList);
}
void JsonWriterArchive::String(const char* f, ds_string& v) { impl_->PutString(f, ToUtf8(v)); }
void JsonWriterArchive::GuidString(const char* f, Guid& v) {
  impl_->PutString(f, ToUtf8(GuidToString(v)));
}
void JsonWriterArchive::Blob(const char* f, DataBlob& v) {
  impl_->Open(f, Impl::Kind::kRecord, 0, "blob");
  impl_->PutString("name", ToUtf8(v.name));
  // The size is redundant with the data; the reader uses it to check the decoded length.
  impl_->PutInteger("size", uint64_t{v.bytes.size()});
  impl_->PutBase64("data", v.bytes);
  impl_->Close(Impl::Kind::kRecord);
}
void JsonWriterArchive::Link(const char* f, ResourceLink& v) {
  impl_->Open(f, Impl::Kind::kRecord, 0, "link");
  impl_->PutInteger("resourceId", v.resourceId);
  impl_->PutString("moduleName", ToUtf8(v.moduleName));
  impl_->PutInteger("size", uint64_t{v.payload.size()});
  impl_->PutBase64("payload", v.payload);
  impl_->PutString("path", ToUtf8(v.path));
  impl_->Close(Impl::Kind::kRecord);
}
void JsonWriterArchive::Bytes(const char* f, std::vector<uint8_t>& v) {
  impl_->Open(f, Impl::Kind::kRecord, 0, "bytes");
  impl_->PutInteger("size", uint64_t{v.size()});
  impl_->PutBase64("data", v);
  impl_->Close(Impl::Kind::kRecord);
}

bool JsonWriterArchive::BeginList(const char* f, uint32_t& count, size_t) {
  // The description names the enclosing container, so errors read like "list "items" in record
  // "pos" in ...".
  impl_->Open(f, Impl::Kind::kList, count, std::string("list \"") + (f ? f : "") + "\" in " + impl_->Where());
  return true;
}
void JsonWriterArchive::EndList() { impl_->Close(Impl::Kind::kList); }
void JsonWriterArchive::BeginRecord(const char* f) {
  impl_->Open(f, Impl::Kind::kRecord, 0, std::string("record \"") + (f ? f : "") + "\" in " + impl_->Where());
}
void JsonWriterArchive::EndRecord() { impl_->Close(Impl::Kind::kRecord); }

bool JsonWriterArchive::BeginObject(const char* f, ObjectHeader& header) {
  // An empty class name stands for no object. The placeholder is pushed so the matching EndObject
  // still pops a frame, and the false result tells the caller to skip the fields.
  if (header.className.empty()) {
    impl_->Put(f, "null");
    impl_->stack.push_back({Impl::Kind::kNone, 0, 0, {}, "no object"});
    return false;
  }
  const std::string name = ToUtf8(header.className);
  impl_->Open(f, Impl::Kind::kObject, 0, name);
  // The tag is always the first two keys, "class" then "version".
  impl_->PutString("class", name);
  impl_->PutInteger("version", header.version);
  return true;
}
void JsonWriterArchive::EndObject() { impl_->Close(Impl::Kind::kObject); }

// ---------------------------------------------------------------------------- reader

struct JsonReaderArchive::Impl {
  using Index = json::Document::Index;
  static constexpr Index kNone = json::Document::kNone;
  enum class Kind { kList, kRecord, kObject };
  struct Member {
    std::string key;
    Index value;
    // Close fails on any member never marked read.
    bool read = false;
  };
  struct Frame {
    // An absent container is still pushed, so its End pairs up and every field inside it reads as
    // absent.
    Index node;  // kNone: absent (every field reads as absent)
    Kind kind;
    std::string path;       // JSON pointer of this container
    std::string className;  // tagged objects: their class, for messages
    // Lists: the next element and how many were taken.
    Index cursor = 0;
    size_t next = 0;
    size_t count = 0;
    // Objects and records: the members in document order, and their order by key.
    std::vector<Member> members;
    // Indices into members sorted by key, for the binary search in Lookup.
    std::vector<uint32_t> byKey;
  };
  // `text` is declared before `doc`, so it is filled before the document is parsed over it.
  explicit Impl(std::string&& source) : text(std::move(source)), doc(text, kMaxJsonDepth, json::kMaxJsonValues) {}

  std::string text;  // the document's values point into it
  json::Document doc;
  bool rootTaken = false;
  std::vector<Frame> stack;
  // Counts open object frames, absent ones included, and is checked against kMaxNestingDepth.
  int objectDepth = 0;

  [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
    // E.g. "JSON: expected a string at /slides/0/name in DS_SlideContainer". The root path prints
    // as "/", and only the innermost frame with a class name is cited.
    std::string message = "JSON: " + problem + " at " + (path.empty() ? "/" : path);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (!it->className.empty()) {
        message += " in " + it->className;
        break;
      }
    }
    throw HResultException(kE_MediaNotFound, message);
  }

  // Applies JSON pointer escaping, so the key "a/b" appears in a path as "a~1b".
  static std::string EscapeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
    return out;
  }

  json::Type TypeOf(Index i) const { return doc.TypeOf(i); }
  bool IsString(Index i) const { return TypeOf(i) == json::Type::kString; }
  bool IsNumber(Index i) const { return TypeOf(i) == json::Type::kNumber; }

  // The members of object `node`, with a key given twice refused.
  void IndexMembers(Frame& frame) {
    const Index end = doc.Next(frame.node);
    for (Index k = doc.FirstChild(frame.node); k < end;) {
      // Keys and values alternate as siblings: the value follows its key, and the next key follows
      // the value's whole subtree.
      const Index v = k + 1;
      frame.members.push_back({doc.String(k), v});
      k = doc.Next(v);
    }
    frame.byKey.resize(frame.members.size());
    for (uint32_t i = 0; i < frame.byKey.size(); ++i) frame.byKey[i] = i;
    // The index tie-break places equal keys next to each other, so one pass over neighbours finds
    // duplicates. For {"a":1,"b":2,"a":3}, byKey becomes [0,2,1] and the two "a" entries fail.
    std::sort(frame.byKey.begin(), frame.byKey.end(), [&](uint32_t a, uint32_t b) {
      return frame.members[a].key < frame.members[b].key || (frame.members[a].key == frame.members[b].key && a < b);
    });
    for (size_t i = 1; i < frame.byKey.size(); ++i) {
      const std::string& key = frame.members[frame.byKey[i]].key;
      if (key == frame.members[frame.byKey[i - 1]].key) Fail(frame.path, "key " + Quoted(key) + " given twice");
    }
  }

  Member* Lookup(Frame& frame, std::string_view key) {
    // Binary search over byKey; the first match returned is the earliest in document order, since
    // duplicates were already refused.
    auto it = std::lower_bound(frame.byKey.begin(), frame.byKey.end(), key,
                               [&](uint32_t m, std::string_view k) { return frame.members[m].key < k; });
    if (it == frame.byKey.end() || frame.members[*it].key != key) return nullptr;
    return &frame.members[*it];
  }

  // The value for `field` in the innermost container, or kNone when it is absent.
  // `path` receives its JSON pointer.
  Index Find(const char* field, std::string& path) {
    if (stack.empty()) {
      if (rootTaken) Fail("", "the document has only one top-level value");
      rootTaken = true;
      path.clear();
      return json::Document::Root();
    }
    Frame& top = stack.back();
    if (top.node == kNone) return kNone;
    // List elements are taken strictly in order and the field name is ignored; the path becomes
    // e.g. "/items/3".
    if (top.kind == Kind::kList) {
      if (top.next >= top.count) Fail(top.path, "more list elements read than present");
      path = top.path + "/" + std::to_string(top.next);
      const Index at = top.cursor;
      top.cursor = doc.Next(at);
      ++top.next;
      return at;
    }
    if (field == nullptr) Fail(top.path, "a field without a name");
    path = top.path + "/" + EscapeKey(field);
    Member* m = Lookup(top, field);
    if (m == nullptr) return kNone;
    // Marking the member read is what keeps Close from reporting it as unknown.
    m->read = true;
    return m->value;
  }

  // An integer value checked against T's range.
  template <class T>
  T IntegerValue(Index v, const std::string& path) {
    bool ok = false;
    T out{};
    if (IsNumber(v)) {
      const json::Number n = doc.NumberOf(v);
      // Numbers that are neither kUnsigned nor kSigned are refused. For uint8, 255 passes, while
      // 256 and -1 fail.
      if (n.kind == json::Number::Kind::kUnsigned) {
        ok = n.u <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (ok) out = static_cast<T>(n.u);
      } else if (n.kind == json::Number::Kind::kSigned) {
        ok = n.s >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
             (n.s < 0 || static_cast<uint64_t>(n.s) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
        if (ok) out = static_cast<T>(n.s);
      }
    }
    if (!ok)
      Fail(path, "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
    return out;
  }

  template <class T>
  void Integer(const char* field, T& out) {
    std::string path;
    const Index v = Find(field, path);
    if (v != kNone) out = IntegerValue<T>(v, path);
  }

  void Boolean(const char* field, bool& out) {
    std::string path;
    const Index v = Find(field, path);
    if (v == kNone) return;
    // Only true and false are accepted; 0 and 1 are refused.
    if (TypeOf(v) != json::Type::kTrue && TypeOf(v) != json::Type::kFalse) Fail(path, "expected true or false");
    out = TypeOf(v) == json::Type::kTrue;
  }

  std::optional<std::string> Text(const char* field, std::string& path) {
    const Index v = Find(field, path);
    if (v == kNone) return std::nullopt;
    if (!IsString(v)) Fail(path, "expected a string");
    return doc.String(v);
  }

  // A value that is itself a small fixed object (blob, link, bytes): every key must be one
  // of `allowed`, each at most once; `found[i]` receives the value of allowed[i] or kNone.
  template <size_t N>
  bool Compound(const char* field, std::string& path, const std::string_view (&allowed)[N], Index (&found)[N]) {
    const Index v = Find(field, path);
    if (v == kNone) return false;
    if (TypeOf(v) != json::Type::kObject) Fail(path, "expected an object");
    for (Index& f : found) f = kNone;
    const Index end = doc.Next(v);
    for (Index k = doc.FirstChild(v); k < end; k = doc.Next(k + 1)) {
      const std::string key = doc.String(k);
      size_t which = N;
      for (size_t i = 0; i < N; ++i) {
        if (allowed[i] == key) which = i;
      }
      if (which == N) Fail(path, "unknown key " + Quoted(key));
      if (found[which] != kNone) Fail(path, "key " + Quoted(key) + " given twice");
      found[which] = k + 1;
    }
    return true;
  }

  // Base64 text `data` with its optional byte count `size`, into `out`.
  void ByteBlock(Index data, Index size, const std::string& path, const char* dataKey, std::vector<uint8_t>& out) {
    if (data != kNone) {
      if (!IsString(data)) Fail(path + "/" + dataKey, "expected base64 text");
      auto bytes = Base64Decode(doc.String(data));
      if (!bytes) Fail(path + "/" + dataKey, "malformed base64 text");
      out = std::move(*bytes);
    }
    // The size must equal the decoded length. With no data key, it is checked against the bytes
    // already in `out`, i.e. the caller's existing value.
    if (size != kNone) {
      json::Number n;
      if (IsNumber(size)) n = doc.NumberOf(size);
      // Only a non-negative integer counts as a byte count.
      const bool count = IsNumber(size) && (n.kind == json::Number::Kind::kUnsigned ||
                                            (n.kind == json::Number::Kind::kSigned && n.s >= 0));
      if (!count) Fail(path + "/size", "expected a byte count");
      const uint64_t u = n.kind == json::Number::Kind::kUnsigned ? n.u : static_cast<uint64_t>(n.s);
      if (u != out.size())
        Fail(path + "/size", "byte count " + std::to_string(u) + " does not match the " + std::to_string(out.size()) +
                                 " bytes of the data");
    }
  }

  void StringValue(Index v, const std::string& path, ds_string& out) {
    if (v == kNone) return;
    if (!IsString(v)) Fail(path, "expected a string");
    out = FromUtf8(doc.String(v));
  }

  // Opens a container of the kind given; kNone when absent (or null, for objects).
  Index Open(const char* field, Kind kind, std::string& path) {
    Index v = Find(field, path);
    // null is accepted only for objects, matching what the writer emits for an absent object, and
    // is read as absent.
    if (v != kNone && TypeOf(v) == json::Type::kNull && kind == Kind::kObject) v = kNone;
    if (v != kNone) {
      const bool ok = kind == Kind::kList ? TypeOf(v) == json::Type::kArray : TypeOf(v) == json::Type::kObject;
      if (!ok) Fail(path, kind == Kind::kList ? "expected a list" : "expected an object");
    }
    return v;
  }

  Frame& Push(Index node, Kind kind, std::string path) {
    Frame& frame = stack.emplace_back();
    frame.node = node;
    frame.kind = kind;
    frame.path = std::move(path);
    // Only records and objects index their members. Lists walk their elements through cursor
    // instead.
    if (node != kNone && kind != Kind::kList) IndexMembers(frame);
    return frame;
  }

  void Close(Kind kind) {
    // A mismatched End is a caller error, reported with kE_FAIL and no path.
    if (stack.empty() || stack.back().kind != kind)
      throw HResultException(kE_FAIL, "JSON reader: End does not match its Begin");
    const Frame& top = stack.back();
    for (const Member& m : top.members) {
      // The tag keys are exempt because BeginObject reads them by Lookup without marking them. The
      // first unread key in document order is the one reported.
      if (m.read || (top.kind == Kind::kObject && (m.key == "class" || m.key == "version"))) continue;
      Fail(top.path, "unknown key " + Quoted(m.key));
    }
    if (kind == Kind::kObject) --objectDepth;
    stack.pop_back();
  }
};

JsonReaderArchive::JsonReaderArchive(std::string text)
    : Archive(/*reading=*/true), impl_(new Impl(std::move(text))) {}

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
  const Impl::Index j = impl_->Find(f, path);
  if (j == Impl::kNone) return;
  if (impl_->IsNumber(j)) {
    const json::Number n = impl_->doc.NumberOf(j);
    const double d = n.kind == json::Number::Kind::kUnsigned ? static_cast<double>(n.u)
                     : n.kind == json::Number::Kind::kSigned ? static_cast<double>(n.s)
                                                             : n.d;
    // Beyond FLT_MAX plus half its spacing a number would round to infinity.
    const double limit = double{std::numeric_limits<float>::max()} + std::ldexp(1.0, 103);
    if (!(std::fabs(d) < limit)) impl_->Fail(path, "number out of the float32 range");
    v = static_cast<float>(d);
    return;
  }
  if (!impl_->IsString(j)) impl_->Fail(path, "expected a number");
  const std::string text = impl_->doc.String(j);
  // Accepts exactly the strings FloatText writes for values JSON has no number for.
  if (text == "NaN") {
    v = std::bit_cast<float>(kPlainNaNBits);
  } else if (text.rfind("NaN:0x", 0) == 0) {
    // A NaN with its bits: exactly eight hex digits that make a NaN.
    uint32_t bits = 0;
    const char* digits = text.data() + 6;
    const auto [end, ec] = std::from_chars(digits, text.data() + text.size(), bits, 16);
    // Both hex cases parse, but exactly eight digits are required and the bits must form a NaN.
    // "NaN:0x7F800000" is infinity's pattern and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || end - digits != 8 ||
        !std::isnan(std::bit_cast<float>(bits))) {
      impl_->Fail(path, "expected the bits of a NaN as NaN:0x followed by eight hex digits");
    }
    v = std::bit_cast<float>(bits);
  } else if (text == "Infinity") {
    v = std::numeric_limits<float>::infinity();
  } else if (text == "-Infinity") {
    v = -std::numeric_limits<float>::infinity();
  } else {
    impl_->Fail(path, "expected a number");
  }
}

void JsonReaderArchive::Int32Pair(const char* f, IntPair& v) {
  std::string path;
  const Impl::Index j = impl_->Find(f, path);
  if (j == Impl::kNone) return;
  const json::Document& doc = impl_->doc;
  const char* problem = "expected a pair [x, y] of int32";
  if (doc.TypeOf(j) != json::Type::kArray) impl_->Fail(path, problem);
  const Impl::Index x = doc.FirstChild(j), end = doc.Next(j);
  const Impl::Index y = x < end ? doc.Next(x) : end;
  // Requires exactly two elements: x must exist, y must follow it, and nothing may come after y.
  if (x >= end || y >= end || doc.Next(y) != end) impl_->Fail(path, problem);
  auto component = [&](Impl::Index c) {
    if (!impl_->IsNumber(c)) impl_->Fail(path, problem);
    const json::Number n = doc.NumberOf(c);
    if ((n.kind == json::Number::Kind::kUnsigned && n.u <= uint64_t{INT32_MAX}) ||
        (n.kind == json::Number::Kind::kSigned && n.s >= INT32_MIN && n.s <= INT32_MAX)) {
      // Unsigned values up to INT32_MAX and signed values within int32 range are taken. Anything
      // else reaches Fail, which never returns.
      return n.kind == json::Number::Kind::kUnsigned ? static_cast<int32_t>(n.u) : static_cast<int32_t>(n.s);
    }
    impl_->Fail(path, problem);
  };
  IntPair pair;
  pair.x = component(x);
  pair.y = component(y);
  v = pair;
}

void JsonReaderArchive::String(const char* f, ds_string& v) {
  std::string path;
  if (auto s = impl_->Text(f, path)) v = FromUtf8(*s);
}

void JsonReaderArchive::GuidString(const char* f, Guid& v) {
  std::string path;
  const auto s = impl_->Text(f, path);
  if (!s) return;
  Guid guid;
  // A malformed GUID fails rather than reading as the zero GUID, which GuidFromString would give.
  if (!GuidFromString(FromUtf8(*s), guid)) impl_->Fail(path, "expected a GUID {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  v = guid;
}

void JsonReaderArchive::Blob(const char* f, DataBlob& v) {
  std::string path;
  static constexpr std::string_view kKeys[] = {"name", "size", "data"};
  Impl::Index found[3];
  if (!impl_->Compound(f, path, kKeys, found)) return;
  // Works on a copy, so `v` changes only after every part has been checked. Keys that are absent
  // keep the corresponding parts of `v`.
  DataBlob blob = v;
  impl_->StringValue(found[0], path + "/name", blob.name);
  impl_->ByteBlock(found[2], found[1], path, "data", blob.bytes);
  v = std::move(blob);
}

void JsonReaderArchive::Link(const char* f, ResourceLink& v) {
  std::string path;
  static constexpr std::string_view kKeys[] = {"resourceId", "moduleName", "size", "payload", "path"};
  Impl::Index found[5];
  if (!impl_->Compound(f, path, kKeys, found)) return;
  ResourceLink link = v;
  if (found[0] != Impl::kNone) {
    const std::string idPath = path + "/resourceId";
    if (!impl_->IsNumber(found[0])) impl_->Fail(idPath, "expected an int32");
    const json::Number n = impl_->doc.NumberOf(found[0]);
    // An id of 0 up to INT32_MAX arrives as unsigned; negative ids arrive as signed and are
    // bounded below by INT32_MIN.
    if (n.kind == json::Number::Kind::kUnsigned && n.u <= uint64_t{INT32_MAX}) {
      link.resourceId = static_cast<int32_t>(n.u);
    } else if (n.kind == json::Number::Kind::kSigned && n.s >= INT32_MIN) {
      link.resourceId = static_cast<int32_t>(n.s);
    } else {
      impl_->Fail(idPath, "expected an int32");
    }
  }
  impl_->StringValue(found[1], path + "/moduleName", link.moduleName);
  impl_->ByteBlock(found[3], found[2], path, "payload", link.payload);
  impl_->StringValue(found[4], path + "/path", link.path);
  v = std::move(link);
}

void JsonReaderArchive::Bytes(const char* f, std::vector<uint8_t>& v) {
  std::string path;
  static constexpr std::string_view kKeys[] = {"size", "data"};
  Impl::Index found[2];
  if (!impl_->Compound(f, path, kKeys, found)) return;
  std::vector<uint8_t> bytes = v;
  impl_->ByteBlock(found[1], found[0], path, "data", bytes);
  v = std::move(bytes);
}

bool JsonReaderArchive::BeginList(const char* f, uint32_t& count, size_t) {
  std::string path;
  const Impl::Index j = impl_->Open(f, Impl::Kind::kList, path);
  size_t n = 0;
  if (j != Impl::kNone) {
    const Impl::Index end = impl_->doc.Next(j);
    // Counts the elements by walking sibling to sibling before any element is read.
    for (Impl::Index e = impl_->doc.FirstChild(j); e < end; e = impl_->doc.Next(e)) ++n;
    if (n > std::numeric_limits<uint32_t>::max()) impl_->Fail(path, "list too long");
  }
  // The frame is pushed even for an absent list, so the caller must call EndList after a false
  // result too. In that case `count` is left unchanged.
  Impl::Frame& frame = impl_->Push(j, Impl::Kind::kList, path);
  if (j == Impl::kNone) return false;
  frame.cursor = impl_->doc.FirstChild(j);
  frame.count = n;
  count = static_cast<uint32_t>(n);
  return true;
}
void JsonReaderArchive::EndList() { impl_->Close(Impl::Kind::kList); }

void JsonReaderArchive::BeginRecord(const char* f) {
  std::string path;
  const Impl::Index j = impl_->Open(f, Impl::Kind::kRecord, path);
  // An absent record is pushed as an absent frame, so every field read inside it leaves its value
  // unchanged.
  impl_->Push(j, Impl::Kind::kRecord, path);
}
void JsonReaderArchive::EndRecord() { impl_->Close(Impl::Kind::kRecord); }

// On entry a non-empty header.className is the class expected, and an empty one accepts any class.
// On success the header holds the class and version read.
bool JsonReaderArchive::BeginObject(const char* f, ObjectHeader& header) {
  std::string path;
  const Impl::Index j = impl_->Open(f, Impl::Kind::kObject, path);
  if (j == Impl::kNone) {
    // Like an absent list, an absent object still needs its EndObject.
    impl_->Push(Impl::kNone, Impl::Kind::kObject, path);
    ++impl_->objectDepth;
    return false;
  }
  if (impl_->objectDepth >= kMaxNestingDepth)
    impl_->Fail(path, "objects nested deeper than " + std::to_string(kMaxNestingDepth));
  // The frame is pushed first, so its keys are indexed once; messages about the tag still
  // name the enclosing class.
  Impl::Frame& frame = impl_->Push(j, Impl::Kind::kObject, path);
  ++impl_->objectDepth;
  const Impl::Member* cls = impl_->Lookup(frame, "class");
  if (cls != nullptr) {
    if (!impl_->IsString(cls->value)) impl_->Fail(path + "/class", "expected a class name");
    const std::string text = impl_->doc.String(cls->value);
    const ds_string name = FromUtf8(text);
    if (!header.className.empty() && name != header.className)
      impl_->Fail(path + "/class", "expected class \"" + ToUtf8(header.className) + "\", found " + Quoted(text));
    header.className = name;
  } else if (header.className.empty()) {
    impl_->Fail(path, "missing \"class\"");
  }
  const Impl::Member* version = impl_->Lookup(frame, "version");
  if (version == nullptr) impl_->Fail(path, "missing \"version\"");
  bool ok = impl_->IsNumber(version->value);
  json::Number n;
  if (ok) n = impl_->doc.NumberOf(version->value);
  // The version must be a non-negative integer that fits in 32 bits; fractions and negatives are
  // refused.
  ok = ok && n.kind == json::Number::Kind::kUnsigned && n.u <= UINT32_MAX;
  if (!ok) impl_->Fail(path + "/version", "expected a version from 0 to 4294967295");
  header.version = static_cast<uint32_t>(n.u);
  frame.className = ToUtf8(header.className);
  return true;
}
void JsonReaderArchive::EndObject() { impl_->Close(Impl::Kind::kObject); }

// Always throws, using the innermost frame's path.
void JsonReaderArchive::UnknownClass(const ObjectHeader& header) {
  std::string path;
  if (!impl_->stack.empty()) {
    path = impl_->stack.back().path;
    impl_->stack.back().className.clear();  // name the enclosing class, not the unknown one
  }
  impl_->Fail(path, "unknown class " + Quoted(ToUtf8(header.className)));
}

}  // namespace gw
