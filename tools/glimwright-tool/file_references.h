#pragma once
// File references in a show's JSON: the author names pictures, masks, meshes, effects and
// sounds by path, and `compile` reads and embeds them. A reference is a JSON object with
// exactly one key, one of these, whose value is a string (the path), standing where the
// embedded value belongs; any other object is left as it is:
//
//   {"file": "PATH"}        a file link ({"name", "number"}): the file goes into
//                           resources.embeddedFiles under a new key (name = its file name)
//   {"effectFile": "PATH"}  the same, into resources.embeddedEffects
//   {"mask": "PATH"}        a GUID (an area effect's "maskId"): the picture goes into
//                           resources.embeddedImages under a GUID made from its bytes
//   {"embedLink": "PATH"}   a resource link carrying the file (its "path" = the file name)
//   {"embedBlob": "PATH"}   a named byte block holding the file (its "name" = the file name)
//
// A relative path is taken from the JSON file's folder; it may lead out of that folder (the
// tool reads what its user can read). Symbolic links are followed; what they lead to must be
// a regular file, outside /proc, /sys and /dev, not empty and no larger than the loader's
// limit for a file (64 MiB). A file named twice is embedded once for "file", "effectFile" and
// "mask". Only the file name, never the folder, is written into the show.
#include <cstddef>
#include <string>
#include <string_view>

namespace gw::tool {

// The most bytes one show may embed through references in total (what a saver accepts).
inline constexpr size_t kMaxReferencedBytes = size_t{1} << 30;

// Replaces every reference in `text` (the JSON form read from `jsonPath`) with the embedded
// value. A text without references is left as it is. False with a message naming the JSON
// path and the file when a file cannot be embedded or a reference is malformed.
bool ResolveFileReferences(const std::string& jsonPath, std::string* text, std::string* error);

// `text` as a JSON string literal (quotes, backslashes and control characters escaped), as the
// tool writes names and paths into JSON.
std::string JsonQuoted(std::string_view text);

}  // namespace gw::tool
