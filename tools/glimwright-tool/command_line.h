#pragma once
// The arguments of one subcommand: positional arguments and the options it accepts.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gw::tool {

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "-o" -> value (long forms mapped to short)
  std::map<std::string, std::vector<std::string>> lists;  // repeatable options, values in order
  std::set<std::string> flags;  // options without a value that were given
  bool help = false;
};

// Parses `args` (after the subcommand's name). `valued` lists the options that take a value,
// `aliases` maps long names to them ("--output" -> "-o"); of the valued ones, those in
// `repeatable` may be given more than once (their values go to `lists`); `flags` take no
// value. False with a message on an unknown option, a missing value or an option given twice.
bool ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                    const std::map<std::string, std::string>& aliases, Arguments* out, std::string* error,
                    const std::set<std::string>& repeatable = {}, const std::set<std::string>& flags = {});

}  // namespace gw::tool
