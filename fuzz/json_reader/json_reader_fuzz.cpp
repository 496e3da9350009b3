// Input: JSON text. Refusals must be the media error with a "JSON: " message; an accepted
// document is walked (every string and number decoded), written out compactly and read
// again, which must give the same text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "doc/json_text.h"

namespace {

using gw::json::Document;
using gw::json::Number;
using gw::json::Type;

// Aborts with the broken rule printed to stderr, so the fuzzer records the input as a crash.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Integers print exactly. Doubles print with 17 significant digits so they read back to the same
// value. A whole double gains ".0" so it is not written in integer form: 3.0 prints "3" and
// becomes "3.0".
void AppendNumber(std::string& out, const Number& n) {
  char text[64];
  switch (n.kind) {
    case Number::Kind::kUnsigned: std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(n.u)); break;
    case Number::Kind::kSigned: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n.s)); break;
    default:
      // Infinities and NaN have no JSON number; they stand as strings here.
      if (!std::isfinite(n.d)) {
        std::snprintf(text, sizeof text, "\"%s\"", n.d > 0 ? "inf" : "-inf");
      } else {
        std::snprintf(text, sizeof text, "%.17g", n.d);
        std::string t(text);
        if (t.find_first_of(".e") == std::string::npos) t += ".0";
        out += t;
        return;
      }
  }
  out += text;
}

// The whole document, compactly.
std::string Write(const Document& doc) {
  std::string out;
  // Iterative: the closers of open containers, with where each ends.
  std::vector<std::pair<Document::Index, char>> open;
  std::vector<bool> object;
  Document::Index i = Document::Root();
  const Document::Index end = doc.Next(Document::Root());
  std::vector<uint32_t> counts;
  while (i < end || !open.empty()) {
    // Nested containers can end at the same index, so this closes innermost first until none ends
    // here.
    while (!open.empty() && i == open.back().first) {
      out += open.back().second;
      open.pop_back();
      object.pop_back();
      counts.pop_back();
    }
    if (i >= end) break;
    bool isKey = false;
    if (!open.empty()) {
      // In an object, children alternate key and value. For {"a":1,"b":2} the counts 0 and 2 are
      // keys, preceded by nothing and by a comma; counts 1 and 3 are values, preceded by a colon.
      const uint32_t n = counts.back()++;  // children so far
      isKey = object.back() && n % 2 == 0;
      if (object.back() && !isKey) out += ':';
      else if (n > 0) out += ',';
    }
    const Type t = doc.TypeOf(i);
    Check(!isKey || t == Type::kString, "object keys are strings");
    switch (t) {
      case Type::kNull: out += "null"; break;
      case Type::kTrue: out += "true"; break;
      case Type::kFalse: out += "false"; break;
      case Type::kNumber: AppendNumber(out, doc.NumberOf(i)); break;
      case Type::kString: AppendString(out, doc.String(i)); break;
      case Type::kArray:
      case Type::kObject:
        out += t == Type::kArray ? '[' : '{';
        // This keeps closers nested, so the loop above pops them in order.
        Check(doc.Next(i) > i && doc.Next(i) <= end, "a container ends inside its parent");
        open.push_back({doc.Next(i), t == Type::kArray ? ']' : '}'});
        object.push_back(t == Type::kObject);
        counts.push_back(0);
        // The ++i below is skipped, because a container's first child is the next index.
        ++i;
        continue;
    }
    ++i;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string first;
  try {
    Document doc(text, 32, 100000);
    Check(doc.Next(Document::Root()) == doc.ValueCount(), "the root spans the document");
    first = Write(doc);
  } catch (const gw::HResultException& e) {
    Check(e.code() == gw::kE_MediaNotFound, "refusals are the media error");
    Check(std::string(e.what()).rfind("JSON: ", 0) == 0, "refusals say JSON");
    return 0;
  }
  // This read is outside the try, so a refusal of the written text escapes as a crash.
  Document again(first, 32, 100000);
  Check(Write(again) == first, "written JSON reads back to the same values");
  return 0;
}
