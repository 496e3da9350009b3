/*
 * Converts a Show between its binary stream, its JSON text and a file on disk. ReadShow and
 * LoadShowFile hand the bytes to ReadProject, which fills the existing root and resource table in
 * place, and WriteShow hands both to WriteProject. The JSON functions walk one record that holds
 * "root" and then "resources", in the same order on both sides, so the text WriteShowJson writes
 * is the text ShowFromJson expects.
 */
#include "show_document.h"

#include "doc/json_archive.h"
#include "doc/object_io.h"
#include "doc/read_project.h"
#include "files.h"
#include "show_root.h"

namespace gw::tool {

// Each Show starts from MakeRoot's defaults and a newly built store, so every reader fills objects
// that already exist.
Show::Show() : root(MakeRoot()), resources(std::make_unique<DS_DocResManager>()) {}
Show::~Show() = default;

bool ReadShow(std::span<const uint8_t> bytes, Show* show, std::string* error) {
  const Error result = ReadProject(bytes.data(), bytes.size(), *show->root, *show->resources);
  if (result.code == kS_OK) return true;
  *error = result.message;
  return false;
}

std::vector<uint8_t> WriteShow(Show& show) { return WriteProject(*show.root, *show.resources); }

bool WriteShowJson(Show& show, std::FILE* out) {
  JsonWriterArchive ar(out, 2);
  ar.BeginRecord(nullptr);
  FixedObject(ar, "root", *show.root);
  FixedObject(ar, "resources", *show.resources);
  ar.EndRecord();
  // Flush alone does not settle it: the trailing newline and the fflush must also succeed, so a
  // failed write to `out` comes back as false.
  return ar.Flush() && std::fputc('\n', out) != EOF && std::fflush(out) == 0;
}

bool ShowFromJson(std::string text, Show* show, std::string* error) {
  // Only HResultException is caught here, and its error's message becomes the result.
  try {
    JsonReaderArchive ar(std::move(text));
    ar.BeginRecord(nullptr);
    FixedObject(ar, "root", *show->root);
    FixedObject(ar, "resources", *show->resources);
    ar.EndRecord();
  } catch (const HResultException& e) {
    *error = e.error().message;
    return false;
  }
  return true;
}

bool LoadShowFile(const std::string& path, Show* show, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(path, kMaxShowBytes, &bytes, error)) return false;
  if (ReadShow(bytes, show, error)) return true;
  *error = "\"" + path + "\" is not a readable show: " + *error;
  return false;
}

}  // namespace gw::tool
