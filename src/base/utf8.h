#pragma once
// UTF-8 encoding of one code point, shared by the string conversions and the JSON reader.
#include <string>

namespace gw {

// Appends the UTF-8 bytes of `cp` (at most U+10FFFF; callers replace what is not a code point).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace gw
