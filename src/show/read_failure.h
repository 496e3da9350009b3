#pragma once
// Refusing a show whose structure cannot be played (a slide without a background, an
// empty slide): the media error, naming the byte offset and the class being read when the
// archive is the object stream.
#include <string>

namespace gw {
class Archive;

// True when the object stream has met a class name no registry knows: everything behind
// it would be misread, so readers stop there.
bool StreamMetUnknownClass(Archive& ar);

// Throws the media error; names the first unknown class the stream met, if any.
[[noreturn]] void FailShowRead(Archive& ar, const char* className, const std::string& problem);

}  // namespace gw
