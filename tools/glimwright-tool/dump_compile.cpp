// dump: show -> JSON on stdout; compile: JSON -> show.
#include <cstdio>
#include <string_view>

#include "commands.h"
#include "files.h"
#include "show_document.h"

namespace gw::tool {

bool RunDump(const Arguments& args, std::string* error) {
  Show show;
  if (!LoadShowFile(args.positional[0], &show, error)) return false;
  const std::string text = ShowToJson(show) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    *error = "cannot write the JSON to the standard output";
    return false;
  }
  return true;
}

bool RunCompile(const Arguments& args, std::string* error) {
  const std::string& input = args.positional[0];
  std::vector<uint8_t> text;
  if (!ReadInputFile(input, kMaxJsonBytes, &text, error)) return false;
  Show show;
  if (!ShowFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &show, error)) {
    *error = "\"" + input + "\": " + *error;
    return false;
  }
  const std::vector<uint8_t> bytes = WriteShow(show);
  return WriteFileAtomically(args.options.at("-o"), bytes, 0644, error);
}

}  // namespace gw::tool
