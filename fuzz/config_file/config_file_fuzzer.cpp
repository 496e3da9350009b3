// The settings file is outside input: any bytes must parse or be refused without harm, and
// whatever parses must serialise to text that parses back to the same data.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/config/config_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = gw::config::Parse(text);
  if (!parsed) return 0;
  std::string again = gw::config::Serialize(*parsed);
  auto reparsed = gw::config::Parse(again);
  if (!reparsed || !(*reparsed == *parsed)) std::abort();
  return 0;
}
