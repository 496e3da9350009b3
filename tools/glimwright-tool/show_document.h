#pragma once
// A show in memory (root object and resource table) and its three forms: the binary stream,
// the JSON text and loading from either. Bad input comes back as a message, never a throw.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/store/ds_doc_res_manager.h"

namespace gw::tool {

// Limits on what the tool reads: the most a saver accepts for an appended show, and a
// JSON text large enough for such a show in base64 with room for its structure.
inline constexpr size_t kMaxShowBytes = size_t{1} << 30;
inline constexpr size_t kMaxJsonBytes = size_t{3} << 29;

struct Show {
  Show();
  ~Show();
  std::unique_ptr<DS_IOF_Item> root;
  // A store for the tools: it reads and writes the table but makes no device objects.
  std::unique_ptr<DS_DocResManager> resources;
};

// Reads a show stream; false with the loader's message (with its byte offset) on bad input.
bool ReadShow(std::span<const uint8_t> bytes, Show* show, std::string* error);
// The stream of the show at the newest versions.
std::vector<uint8_t> WriteShow(Show& show);

// The JSON form: {"root": {...}, "resources": {...}}, streamed to `out` as it is made (the
// text is never whole in memory), with a newline at the end. False when a write failed.
bool WriteShowJson(Show& show, std::FILE* out);
// Reads the JSON form; absent keys keep the defaults, unknown keys are errors naming their
// JSON path.
bool ShowFromJson(std::string text, Show* show, std::string* error);

// Reads the file `path` as a show, with the file's name in the error.
bool LoadShowFile(const std::string& path, Show* show, std::string* error);

}  // namespace gw::tool
