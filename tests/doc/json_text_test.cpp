// The one-pass JSON reader on its own: what it accepts and refuses, what it decodes, and
// its limits on nesting and on the number of values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/error.h"
#include "doc/json_text.h"

namespace {

using gw::json::Document;
using gw::json::Number;
using gw::json::Type;

// Constructs a Document from the text with the given nesting and value limits, and returns the
// refusal message. Every refusal must be an HResultException carrying kE_MediaNotFound. When the
// constructor does not throw, the marker "(accepted)" comes back, so callers can compare against
// it or search the message.
std::string Refusal(std::string_view text, int depth = 64, size_t values = 1000) {
  try {
    Document doc(text, depth, values);
  } catch (const gw::HResultException& e) {
    EXPECT_EQ(e.code(), gw::kE_MediaNotFound);
    return e.what();
  }
  return "(accepted)";
}

TEST(JsonText, MalformedTextIsRefusedWithItsByteOffset) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Each expected text is a fragment searched for in the message. The offset is where reading
  // stopped: 3 for "   " (the end of the whitespace) and 3 for "[1 2]" (the 2). The last text has
  // an explicit length, so its NUL byte belongs to the text and is refused where a ',' or ']'
  // should be.
  const Case cases[] = {
      {"", "parse error at byte 0: unexpected end"},
      {"   ", "parse error at byte 3"},
      {"[1, 2", "expected ',' or ']'"},
      {"[1 2]", "parse error at byte 3: expected ',' or ']'"},
      {"{\"a\" 1}", "expected ':'"},
      {"{\"a\": 1,}", "expected a key"},
      {"{1: 2}", "expected a key"},
      {"[1,]", "expected a value"},
      {"01", "text after the end"},
      {"[-]", "malformed number"},
      {"[1.]", "no digit after '.'"},
      {"[1e+]", "no digit in the exponent"},
      {"[.5]", "expected a value"},
      {"[tru]", "expected a value"},
      {"[nul", "expected a value"},
      {"\"abc", "end of the text in a string"},
      {"\"a\tb\"", "control character"},
      {"\"\\x\"", "unknown escape"},
      {"\"\\u12G4\"", "malformed \\u escape"},
      {"\"\\u12\"", "end of the text in a \\u escape"},
      {"\"\\uDC00\"", "low surrogate"},
      {"\"\\uD800\"", "high surrogate without"},
      {"\"\\uD800\\u0041\"", "high surrogate without"},
      {"\"\xC0\xAF\"", "invalid UTF-8"},          // overlong '/'
      {"\"\xED\xA0\x80\"", "invalid UTF-8"},      // an encoded surrogate
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8"},  // above U+10FFFF
      {"\"\xE4\xB8\"", "invalid UTF-8"},          // cut short by the quote
      {"[1] [2]", "text after the end"},
      {std::string("[1\0]", 4), "expected ',' or ']'"},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << "\n -> " << message;
    EXPECT_EQ(message.rfind("JSON: ", 0), 0u) << message;
  }
}

TEST(JsonText, DepthAndValueCountAreLimited) {
  EXPECT_EQ(Refusal(std::string(10, '[') + std::string(10, ']'), 10), "(accepted)");
  EXPECT_NE(Refusal(std::string(11, '[') + std::string(11, ']'), 10).find("nesting deeper than 10 levels"),
            std::string::npos);
  std::string objects;
  // Each repetition adds 6 bytes and opens one more object, and the text never closes. The
  // eleventh '{' starts at byte 10 × 6 = 60, so the depth check fires there before the reader
  // reaches the end of the text.
  for (int i = 0; i < 100000; ++i) objects += "{\"a\": ";
  EXPECT_NE(Refusal(objects, 10).find("nesting deeper than 10 levels at byte 60"), std::string::npos);

  std::string list = "[";
  for (int i = 0; i < 999; ++i) list += "0,";
  list += "0]";  // 1001 values with the list itself
  // 999 elements plus the final 0 are 1000 numbers, and the list itself also counts. That makes
  // 1001 values: one over a limit of 1000 and exactly at a limit of 1001.
  EXPECT_NE(Refusal(list, 64, 1000).find("more than 1000 values"), std::string::npos);
  EXPECT_EQ(Refusal(list, 64, 1001), "(accepted)");
}

TEST(JsonText, ValuesDecodeAndContainersSkipAsAWhole) {
  const std::string text =
      R"( {"s": "a\"b\\c\/\b\f\n\r\t\u00e9\u4e16\ud83d\ude00", "n": [0, -0, 18446744073709551615, -9223372036854775808,
          18446744073709551616, -9223372036854775809, 1.5e3, 1e400, -1e400, 1e-400, 1000000000000000000000, 0.5],
          "nested": [[[]], {}], "t": true, "f": false, "z": null} )";
  const Document doc(text, 8, 1000);
  ASSERT_EQ(doc.TypeOf(Document::Root()), Type::kObject);
  // Values sit in one flat sequence where a key is directly followed by its value, hence at + 1.
  // Next jumps past a value together with everything nested in it, so Next of the root equals
  // ValueCount.
  EXPECT_EQ(doc.Next(Document::Root()), doc.ValueCount());

  Document::Index at = doc.FirstChild(Document::Root());
  EXPECT_EQ(doc.String(at), "s");
  EXPECT_EQ(doc.String(at + 1), "a\"b\\c/\b\f\n\r\t\u00e9\u4e16\U0001F600");
  at = doc.Next(at + 1);
  EXPECT_EQ(doc.String(at), "n");
  const Document::Index list = at + 1;
  std::vector<Number> numbers;
  for (Document::Index e = doc.FirstChild(list); e < doc.Next(list); e = doc.Next(e)) numbers.push_back(doc.NumberOf(e));
  ASSERT_EQ(numbers.size(), 12u);
  using K = Number::Kind;
  EXPECT_TRUE(numbers[0].kind == K::kUnsigned && numbers[0].u == 0);
  // The minus sign makes this zero signed.
  EXPECT_TRUE(numbers[1].kind == K::kSigned && numbers[1].s == 0);
  EXPECT_TRUE(numbers[2].kind == K::kUnsigned && numbers[2].u == UINT64_MAX);
  EXPECT_TRUE(numbers[3].kind == K::kSigned && numbers[3].s == INT64_MIN);
  EXPECT_TRUE(numbers[4].kind == K::kDouble && numbers[4].d == 18446744073709551616.0);  // beyond 64 bits
  EXPECT_TRUE(numbers[5].kind == K::kDouble && numbers[5].d == -9223372036854775809.0);
  EXPECT_EQ(numbers[6].d, 1500.0);
  // Out-of-range exponents become infinities, and 1e-400 underflows to zero; none of them is
  // refused.
  EXPECT_EQ(numbers[7].d, INFINITY);
  EXPECT_EQ(numbers[8].d, -INFINITY);
  EXPECT_EQ(numbers[9].d, 0.0);
  // An integer too large for 64 bits becomes a double even without a fraction or exponent.
  EXPECT_EQ(numbers[10].d, 1e21);
  EXPECT_EQ(numbers[11].d, 0.5);

  at = doc.Next(list);
  EXPECT_EQ(doc.String(at), "nested");
  const Document::Index nested = at + 1;
  const Document::Index inner = doc.FirstChild(nested);
  EXPECT_EQ(doc.TypeOf(inner), Type::kArray);
  EXPECT_EQ(doc.TypeOf(doc.Next(inner)), Type::kObject);  // [[]] skipped whole
  // The empty object is the last element, so stepping past it lands where stepping past the whole
  // list does.
  EXPECT_EQ(doc.Next(doc.Next(inner)), doc.Next(nested));
  at = doc.Next(nested);
  EXPECT_EQ(doc.TypeOf(at + 1), Type::kTrue);
  at = doc.Next(at + 1);
  EXPECT_EQ(doc.TypeOf(at + 1), Type::kFalse);
  at = doc.Next(at + 1);
  EXPECT_EQ(doc.TypeOf(at + 1), Type::kNull);
  EXPECT_EQ(doc.Next(at + 1), doc.ValueCount());
}

}  // namespace
