#pragma once
// The contents of the per-user settings store: keys (backslash-separated paths, compared
// without regard to ASCII case, as the system's registry does) holding named DWORD and
// binary values. Pure data; reading and writing files is ConfigStore's job.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::config {

enum class ValueType { Dword, Binary };

struct Value {
  std::string name;  // as given (UTF-8); may contain any byte but NUL
  ValueType type = ValueType::Dword;
  uint32_t dword = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const Value&) const = default;
};

struct Key {
  std::string path;  // normalised: components joined by '\', no empty components
  std::vector<Value> values;
  bool operator==(const Key&) const = default;
};

// Limits on what a store may hold; a file beyond them is treated as corrupt.
inline constexpr size_t kMaxFileBytes = 1u << 20;
inline constexpr size_t kMaxNameBytes = 1024;
inline constexpr size_t kMaxBinaryBytes = 64u << 10;

class ConfigData {
 public:
  // "A\\B\\" and "a\b" name the same key; returns the normalised path.
  static std::string NormalisePath(std::string_view path);

  // Opens or creates the key (an empty key is kept and written).
  Key& CreateKey(std::string_view path);
  const Key* FindKey(std::string_view path) const;

  const Value* Find(std::string_view path, std::string_view name) const;
  std::optional<uint32_t> ReadDword(std::string_view path, std::string_view name) const;
  std::optional<std::vector<uint8_t>> ReadBinary(std::string_view path, std::string_view name) const;
  void WriteDword(std::string_view path, std::string_view name, uint32_t value);
  void WriteBinary(std::string_view path, std::string_view name, std::vector<uint8_t> bytes);

  // Keys in order of their folded paths.
  std::vector<const Key*> Keys() const;
  bool empty() const { return keys_.empty(); }
  bool operator==(const ConfigData& other) const { return keys_ == other.keys_; }

 private:
  Value& Slot(std::string_view path, std::string_view name);
  std::map<std::string, Key> keys_;  // by case-folded path
};

// The text form of a store. Parse() answers nothing for text that is not exactly that form.
std::string Serialize(const ConfigData& data);
std::optional<ConfigData> Parse(std::string_view text);

}  // namespace gw::config
