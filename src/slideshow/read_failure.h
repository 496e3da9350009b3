#pragma once
// Refusing a show whose structure cannot be played (a slide without a background, an
// empty slide): the media error, naming the byte offset and the class being read when the
// archive is the object stream.
#include <string>

namespace gw {
class Archive;

[[noreturn]] void FailShowRead(Archive& ar, const char* className, const std::string& problem);

}  // namespace gw
