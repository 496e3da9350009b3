#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding) for byte blocks in JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

std::string Base64Encode(const uint8_t* data, size_t size);
// The bytes, or nothing when `text` is not canonical padded base64.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace gw
