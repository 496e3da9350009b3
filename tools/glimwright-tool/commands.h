#pragma once
// The subcommands. Each returns true on success; on failure `error` holds the message for
// stderr. Output meant for the user goes to stdout.
#include <string>

#include "command_line.h"

namespace gw::tool {

bool RunDump(const Arguments& args, std::string* error);
bool RunCompile(const Arguments& args, std::string* error);
bool RunBundle(const Arguments& args, std::string* error);
bool RunInfo(const Arguments& args, std::string* error);
bool RunRender(const Arguments& args, std::string* error);
bool RunClasses(const Arguments& args, std::string* error);
bool RunTemplate(const Arguments& args, std::string* error);
bool RunNew(const Arguments& args, std::string* error);

}  // namespace gw::tool
