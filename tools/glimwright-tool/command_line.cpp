/*
 * Turns a subcommand's argument list into one Arguments record in a single left-to-right pass,
 * sorting each word into positional values, single-valued options, repeatable option lists or
 * flags; the first problem found stops the pass with its message.
 */
#include "command_line.h"

namespace gw::tool {

bool ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                    const std::map<std::string, std::string>& aliases, Arguments* out, std::string* error,
                    const std::set<std::string>& repeatable, const std::set<std::string>& flags) {
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone "-" or any word not starting with a dash is positional, as is every word after "--".
    if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
      out->positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositional = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      out->help = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only long forms split at "="; a short "-o=x" stays whole and is then reported as unknown.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // Aliases apply after the split, so "--output=a" becomes "-o" with value "a".
    if (auto a = aliases.find(arg); a != aliases.end()) arg = a->second;
    if (flags.count(arg) != 0 && !hasValue) {
      if (!out->flags.insert(arg).second) {
        *error = "option \"" + arg + "\" is given twice";
        return false;
      }
      continue;
    }
    if (valued.count(arg) == 0) {
      *error = "unknown option \"" + args[i] + "\"";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        *error = "option \"" + arg + "\" needs a value";
        return false;
      }
      value = args[++i];
    }
    // An empty value, from "--name=" or an empty next word, is refused like a missing one.
    if (value.empty()) {
      *error = "option \"" + arg + "\" needs a value";
      return false;
    }
    if (repeatable.count(arg) != 0) {
      out->lists[arg].push_back(value);
      continue;
    }
    if (!out->options.emplace(arg, value).second) {
      *error = "option \"" + arg + "\" is given twice";
      return false;
    }
  }
  return true;
}

}  // namespace gw::tool
