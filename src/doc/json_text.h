#pragma once
// A JSON text (RFC 8259, UTF-8) checked in one linear pass and kept as a flat list of its
// values in document order, 8 bytes per value: strings and numbers stay in the text and are
// decoded when asked for, containers know where they end, so skipping one costs nothing.
// The text must outlive the document.
//
// The text is outside input: malformed JSON, invalid UTF-8, nesting deeper than `maxDepth`
// and more than `maxValues` values throw gw::HResultException (gw::kE_MediaNotFound) with a
// message "JSON: ..." naming the byte offset. Nothing in the pass is worse than linear in
// the length of the text, whatever its shape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw::json {

enum class Type : uint8_t { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };

// A number as written: an integer without fraction or exponent that fits 64 bits is kept
// exactly (kUnsigned when not negative, kSigned otherwise); every other number is a double
// (one beyond the double range is an infinity, one below it a zero of its sign).
struct Number {
  enum class Kind : uint8_t { kUnsigned, kSigned, kDouble } kind = Kind::kDouble;
  uint64_t u = 0;
  int64_t s = 0;
  double d = 0;
};

class Document {
 public:
  using Index = uint32_t;
  static constexpr Index kNone = UINT32_MAX;

  Document(std::string_view text, int maxDepth, size_t maxValues);

  static constexpr Index Root() { return 0; }
  Type TypeOf(Index i) const { return static_cast<Type>(tape_[i].typeAndEnd >> kEndBits); }
  // The value after `i` and all it contains (for a container's last child, its parent's end).
  Index Next(Index i) const;
  // Containers: their first child (objects alternate key strings and values), or Next(i)
  // when empty.
  Index FirstChild(Index i) const { return i + 1; }
  // Byte offset of the value in the text.
  size_t Offset(Index i) const { return tape_[i].offset; }

  std::string String(Index i) const;  // decoded; the value must be a string
  Number NumberOf(Index i) const;     // the value must be a number
  size_t ValueCount() const { return tape_.size(); }

 private:
  static constexpr unsigned kEndBits = 29;
  static constexpr uint32_t kEndMask = (uint32_t{1} << kEndBits) - 1;
  struct Entry {
    uint32_t offset;      // where the value starts in the text
    uint32_t typeAndEnd;  // type in the top 3 bits; containers: the index after their end
  };
  std::string_view text_;
  std::vector<Entry> tape_;
  friend class Parser;
};

// The most values the tools accept in one document: far above any real show (whose size
// lies in its base64 blocks), and a cap of 1 GiB on the list a hostile text can make us build.
inline constexpr size_t kMaxJsonValues = size_t{1} << 27;

}  // namespace gw::json
