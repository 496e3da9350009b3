// dump: show -> JSON on stdout (streamed: memory follows the show, not its JSON text);
// compile: JSON -> show.
#include <cstdio>
#include <string_view>

#include "commands.h"
#include "file_references.h"
#include "files.h"
#include "show_document.h"
#include "show_root.h"
#include "textpicture/show_text_pictures.h"

namespace gw::tool {

bool RunDump(const Arguments& args, std::string* error) {
  Show show;
  // LoadShowFile's message is passed on unchanged when the show cannot be loaded.
  if (!LoadShowFile(args.positional[0], &show, error)) return false;
  if (!WriteShowJson(show, stdout)) {
    *error = "cannot write the JSON to the standard output";
    return false;
  }
  return true;
}

bool RunCompile(const Arguments& args, std::string* error) {
  const std::string& input = args.positional[0];
  std::string text;
  if (!ReadInputFile(input, kMaxJsonBytes, &text, error)) return false;
  // File references are replaced in the text before parsing, so the parser sees the embedded data;
  // either failure is prefixed with the input path.
  if (!ResolveFileReferences(input, &text, error)) {
    *error = "\"" + input + "\": " + *error;
    return false;
  }
  Show show;
  if (!ShowFromJson(std::move(text), &show, error)) {
    *error = "\"" + input + "\": " + *error;
    return false;
  }
  // Missing text pictures are made from the root's slides into the show's resources before the
  // bytes are written; stderr is handed to it for output.
  gw::textpicture::MakeMissingTextPictures(RootSlides(*show.root), *show.resources, stderr);
  const std::vector<uint8_t> bytes = WriteShow(show);
  // "-o" is read with at(), so the caller must have required it.
  return WriteFileAtomically(args.options.at("-o"), bytes, 0644, error);
}

}  // namespace gw::tool
