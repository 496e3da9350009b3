/*
 * Holds settings as keys named by backslash paths, each with an ordered list of named dword or
 * binary values. Keys and names match case-insensitively by folding ASCII letters only. Keys are
 * stored in `keys_` under their folded, normalised path, and each key and value keeps the spelling
 * of its first write. Serialize writes a header line, then each key line followed by its values.
 * Parse accepts only that form and returns nothing on the first malformed line. It fills the data
 * through CreateKey and WriteDword/WriteBinary, so parsed and written settings follow the same
 * matching and replacement rules.
 */
#include "platform/config/config_data.h"

#include <charconv>

namespace gw::config {

namespace {

// Only ASCII A–Z are lowered; every other byte, including UTF-8, is compared as is.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The length check skips folding when the names cannot match.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return Fold(a) == Fold(b);
}

constexpr std::string_view kHeader = "glimwright-config 1";
constexpr char kHex[] = "0123456789abcdef";

// Quote and backslash get a backslash; control bytes and DEL become \x and two lowercase hex
// digits, e.g. a tab becomes \x09. Bytes of 0x80 and above are written raw.
void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at the start of `s`, advancing past it.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  size_t i = 1;
  while (true) {
    if (i >= s.size()) return std::nullopt;
    char c = s[i++];
    if (c == '"') break;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (c == '\\') {
      if (i >= s.size()) return std::nullopt;
      char e = s[i++];
      if (e == '"' || e == '\\') {
        out += e;
      } else if (e == 'x') {
        if (i + 2 > s.size()) return std::nullopt;
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        return std::nullopt;
      }
    } else {
      out += c;
    }
    if (out.size() > kMaxNameBytes) return std::nullopt;
  }
  s.remove_prefix(i);
  return out;
}

// Exactly one space must separate a name from its value.
bool TakeSpace(std::string_view& s) {
  if (s.empty() || s[0] != ' ') return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

// Splits on backslashes and drops empty segments, e.g. "\A\\B\" becomes "A\B"; an empty path stays
// empty.
std::string ConfigData::NormalisePath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

Key& ConfigData::CreateKey(std::string_view path) {
  std::string norm = NormalisePath(path);
  // An existing key is returned unchanged, keeping the spelling it was created with.
  auto [it, inserted] = keys_.try_emplace(Fold(norm));
  if (inserted) it->second.path = std::move(norm);
  return it->second;
}

const Key* ConfigData::FindKey(std::string_view path) const {
  auto it = keys_.find(Fold(NormalisePath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

// Linear search of the key's values; null when either the key or the name is absent.
const Value* ConfigData::Find(std::string_view path, std::string_view name) const {
  const Key* key = FindKey(path);
  if (!key) return nullptr;
  for (const Value& v : key->values) {
    if (SameName(v.name, name)) return &v;
  }
  return nullptr;
}

std::optional<uint32_t> ConfigData::ReadDword(std::string_view path, std::string_view name) const {
  const Value* v = Find(path, name);
  // A value stored under the other type reads as absent.
  if (!v || v->type != ValueType::Dword) return std::nullopt;
  return v->dword;
}

std::optional<std::vector<uint8_t>> ConfigData::ReadBinary(std::string_view path,
                                                           std::string_view name) const {
  const Value* v = Find(path, name);
  if (!v || v->type != ValueType::Binary) return std::nullopt;
  return v->bytes;
}

// Creates the key when needed, and reuses a value of the same name whatever its type, so a write
// replaces both the type and the data.
Value& ConfigData::Slot(std::string_view path, std::string_view name) {
  Key& key = CreateKey(path);
  for (Value& v : key.values) {
    if (SameName(v.name, name)) return v;
  }
  Value& v = key.values.emplace_back();
  v.name = std::string(name);
  return v;
}

void ConfigData::WriteDword(std::string_view path, std::string_view name, uint32_t value) {
  Value& v = Slot(path, name);
  v.type = ValueType::Dword;
  v.dword = value;
  // The unused field of the other type is reset so no stale data stays in the value.
  v.bytes.clear();
}

void ConfigData::WriteBinary(std::string_view path, std::string_view name,
                             std::vector<uint8_t> bytes) {
  Value& v = Slot(path, name);
  v.type = ValueType::Binary;
  v.dword = 0;
  v.bytes = std::move(bytes);
}

std::vector<const Key*> ConfigData::Keys() const {
  std::vector<const Key*> out;
  for (const auto& [folded, key] : keys_) out.push_back(&key);
  return out;
}

// The file form, one item a line:
//   glimwright-config 1
//   key "Software\\Maker\\Product"
//   dword "Width" 1024
//   binary "Adapter ID" 00112233445566778899aabbccddeeff
// Values belong to the key line above them. Blank lines and lines beginning with '#' are
// comments. Strings are in double quotes with \" \\ and \xHH escapes.
std::string Serialize(const ConfigData& data) {
  // A comment line comes first; Parse skips it because it begins with '#'.
  std::string out = "# Glimwright settings, written by the program.\n";
  out += kHeader;
  out += '\n';
  for (const Key* key : data.Keys()) {
    out += "key ";
    AppendQuoted(out, key->path);
    out += '\n';
    for (const Value& v : key->values) {
      // Any type other than Dword is written as binary.
      out += v.type == ValueType::Dword ? "dword " : "binary ";
      AppendQuoted(out, v.name);
      out += ' ';
      if (v.type == ValueType::Dword) {
        out += std::to_string(v.dword);
      } else {
        // Two lowercase hex digits per byte. An empty value leaves only the space after the name,
        // which Parse reads back as zero bytes.
        for (uint8_t b : v.bytes) {
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
      }
      out += '\n';
    }
  }
  return out;
}

std::optional<ConfigData> Parse(std::string_view text) {
  // Oversized text is refused before any parsing.
  if (text.size() > kMaxFileBytes) return std::nullopt;
  ConfigData data;
  bool sawHeader = false;
  Key* current = nullptr;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline is still read.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    // Windows line endings are accepted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (!sawHeader) {
      // The first line that is neither blank nor a comment must be the header exactly.
      if (line != kHeader) return std::nullopt;
      sawHeader = true;
      continue;
    }
    if (line.starts_with("key ")) {
      line.remove_prefix(4);
      auto path = TakeQuoted(line);
      // Nothing may follow the closing quote of a key path.
      if (!path || !line.empty()) return std::nullopt;
      current = &data.CreateKey(*path);
      continue;
    }
    bool isDword = line.starts_with("dword ");
    bool isBinary = line.starts_with("binary ");
    // A value line before any key line, or any unknown line, rejects the whole file.
    if ((!isDword && !isBinary) || !current) return std::nullopt;
    line.remove_prefix(isDword ? 6 : 7);
    auto name = TakeQuoted(line);
    if (!name || !TakeSpace(line)) return std::nullopt;
    if (isDword) {
      uint32_t value = 0;
      // At most 10 digits and no sign; from_chars also rejects values above 4294967295, e.g.
      // "4294967296".
      if (line.empty() || line.size() > 10 || line[0] == '+' || line[0] == '-') return std::nullopt;
      auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
      if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
      // Written through the key's path, so a repeated name in one key makes the later line win.
      data.WriteDword(current->path, *name, value);
    } else {
      // Two hex digits per byte, bounded by kMaxBinaryBytes.
      if (line.size() % 2 != 0 || line.size() / 2 > kMaxBinaryBytes) return std::nullopt;
      std::vector<uint8_t> bytes(line.size() / 2);
      for (size_t i = 0; i < bytes.size(); ++i) {
        int hi = HexDigit(line[2 * i]), lo = HexDigit(line[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
      }
      data.WriteBinary(current->path, *name, std::move(bytes));
    }
  }
  // Text holding only blanks and comments has no header and is rejected.
  if (!sawHeader) return std::nullopt;
  return data;
}

}  // namespace gw::config
