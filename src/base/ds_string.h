#pragma once
// The system's wide string: UTF-16 code units with value semantics. wchar_t is 32 bits on
// Linux, so it is never used for text that travels in a show.
#include <string>
#include <string_view>

using ds_string = std::u16string;

namespace gw {

// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 -> UTF-16. Malformed sequences become U+FFFD.
ds_string FromUtf8(std::string_view text);

}  // namespace gw
