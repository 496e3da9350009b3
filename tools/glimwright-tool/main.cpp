// glimwright-tool: dump, compile, bundle, inspect and render shows. Exit status 0 on success, 1 on
// a bad show, bad arguments or a failed write; messages go to stderr.
#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "classes/register_all_classes.h"

namespace {

using gw::tool::Arguments;

// One row of the command table, filled by aggregate initialisation in member order, so a new
// member belongs at the end with a default or every row must change. `valued` lists the options
// that take a value, `aliases` maps a long spelling to the short one (--output to -o), and
// `required` names options by that short spelling.
struct Command {
  const char* name;
  const char* summary;
  const char* help;  // usage and options
  // How many positional arguments the command takes, exactly or, with `morePositional`, at least.
  size_t positional;
  std::set<std::string> valued;
  std::map<std::string, std::string> aliases;
  std::set<std::string> required;
  // Gets the parsed arguments and returns false with a message in the string; Run then reports
  // that message through Fail.
  bool (*run)(const Arguments&, std::string*);
  // These three have defaults so most rows can leave them out; only "new" sets them, making
  // --music repeatable, --effects a flag without a value and its pictures one or more.
  std::set<std::string> repeatable = {};
  std::set<std::string> flags = {};
  bool morePositional = false;  // `positional` is the least number, not the exact one
};

// Built once on first use, so PrintUsage and Run read the same table; its order is the order the
// usage lists the commands in.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"dump", "print a show as JSON",
       "usage: glimwright-tool dump SHOW\n"
       "Prints SHOW as JSON on the standard output: {\"root\": ..., \"resources\": ...}. Every\n"
       "object has \"class\" and \"version\" keys and one key per field; byte blocks are base64\n"
       "with their \"size\".\n",
       1, {}, {}, {}, gw::tool::RunDump},
      {"compile", "write a show from its JSON form",
       "usage: glimwright-tool compile SHOW.json -o SHOW\n"
       "Writes the show described by SHOW.json (the form `dump` prints) at the newest versions.\n"
       "Missing keys take the class's defaults; an unknown key is an error naming it.\n"
       "Files named by path ({\"file\": PATH}, {\"mask\": PATH}, {\"effectFile\": PATH},\n"
       "{\"embedLink\": PATH}, {\"embedBlob\": PATH}) are read, relative to SHOW.json, and\n"
       "embedded (doc/glimwright-tool.md, \"File references\").\n"
       "  -o, --output SHOW   the show file to write (replaced only when the run succeeds)\n",
       1, {"-o"}, {{"--output", "-o"}}, {"-o"}, gw::tool::RunCompile},
      {"bundle", "make a saver executable that plays a show",
       "usage: glimwright-tool bundle SHOW -o EXE [--saver PATH]\n"
       "Writes a copy of the saver executable with SHOW appended (mode 0755); the copy plays\n"
       "SHOW in place of its built-in show. A show that does not load is refused.\n"
       "  -o, --output EXE    the executable to write\n"
       "  --saver PATH        the saver to copy; by default the saver of the tool's build tree\n"
       "                      (src/app/glimwright), else \"glimwright\" beside the tool, else\n"
       "                      the installed saver " GW_INSTALLED_SAVER_PATH "\n",
       1, {"-o", "--saver"}, {{"--output", "-o"}}, {"-o"}, gw::tool::RunBundle},
      {"info", "summarise a show",
       "usage: glimwright-tool info SHOW\n"
       "Prints the slides with their timing fields, the objects by class and the resources by\n"
       "kind and size.\n",
       1, {}, {}, {}, gw::tool::RunInfo},
      {"render", "draw frames of a show as PNG files or a video",
       "usage: glimwright-tool render SHOW --out DIR [--at T1,T2,...] [--size WxH] [--fps N]\n"
       "                              [--placement stretch|fit|fill] [--seed N]\n"
       "       glimwright-tool render SHOW --video OUT.mp4|OUT.webm [--from T] [--to T]\n"
       "                              [--size WxH] [--fps N] [--placement MODE] [--seed N]\n"
       "Plays SHOW without a window from show time 0 in steps of 1/N seconds (one update and\n"
       "one drawing per step, as the saver plays it). With --out, writes the frame at each\n"
       "time T (rounded to the nearest step) as DIR/frame_0000.png, frame_0001.png, ... in the\n"
       "order the times are given. With --video, encodes the frames from --from to --to with\n"
       "the show's music and its slides' sounds: H.264 and AAC in .mp4, VP9 and Opus in .webm.\n"
       "The video is written beside OUT and renamed over it at the end; an error, Ctrl-C or\n"
       "SIGTERM leaves nothing behind.\n"
       "  --out DIR          folder for the frames (made when missing)\n"
       "  --at T1,T2,...     show times in seconds, 0 or more, in any order (default 0)\n"
       "  --video FILE       the video to write (.mp4 or .webm; only a regular file is replaced)\n"
       "  --from T           video: first show time in seconds (default 0)\n"
       "  --to T             video: end show time in seconds (default one pass of the show;\n"
       "                     at most 4 hours and 1000000 steps)\n"
       "  --size WxH         frame size in pixels, each side 1 to 8192 (default 1280x720);\n"
       "                     a video's sides are even, at most 7680x4320\n"
       "  --fps N            steps per second, 1 to 1000 (default 30); a video's 1 to 120\n"
       "  --placement MODE   stretch, fit or fill (default fill)\n"
       "  --seed N           seed of the random generator, 0 to 4294967295 (default 1)\n",
       1, {"--out", "--at", "--video", "--from", "--to", "--size", "--fps", "--placement", "--seed"}, {}, {},
       gw::tool::RunRender},
      {"classes", "list the classes a show may name",
       "usage: glimwright-tool classes\n"
       "Prints every registered class: its name as shows spell it, its registry (background,\n"
       "slide or object: where in a show it may stand), its direct base and the version it\n"
       "writes.\n",
       0, {}, {}, {}, gw::tool::RunClasses},
      {"template", "print a default object of a class as JSON",
       "usage: glimwright-tool template CLASS\n"
       "Prints a CLASS object with its default settings in the JSON form of `dump`, ready to\n"
       "paste into a slide's \"objects\" (object classes) or as its \"background\" (background\n"
       "classes). `classes` lists the names.\n",
       1, {}, {}, {}, gw::tool::RunTemplate},
      {"new", "write a show's JSON from pictures and music",
       "usage: glimwright-tool new PICTURE_OR_FOLDER... [--music FILE]... [--seconds N] [--effects]\n"
       "                           -o SHOW.json\n"
       "Writes a show with one slide per picture (JPEG, PNG, BMP or TGA), in the order given; a\n"
       "folder gives its pictures in name order (not its subfolders; other files are skipped with\n"
       "a warning). Slides fade through black and the camera drifts slowly over each picture.\n"
       "The JSON names the files by path relative to SHOW.json: `compile` embeds them.\n"
       "  -o, --output SHOW.json  the JSON file to write\n"
       "  --music FILE            a WAV or MP3 file for the music, played in the order given\n"
       "                          (the option may be repeated)\n"
       "  --seconds N             seconds each picture is shown between its fades, 1 to 3600\n"
       "                          (default 8)\n"
       "  --effects               add a gentle animation to some slides (birds, sun rays)\n",
       1, {"-o", "--music", "--seconds"}, {{"--output", "-o"}}, {"-o"}, gw::tool::RunNew,
       {"--music"}, {"--effects"}, true},
  };
  return commands;
}

// One line per command, with the name padded to eight columns, so names up to eight letters
// ("template") line up. It goes to stdout when help is asked for and to stderr after a usage
// error.
void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: glimwright-tool COMMAND [ARGS]   (glimwright-tool COMMAND --help for more)\n\ncommands:\n");
  for (const Command& c : Commands()) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fputs("\nenvironment:\n"
             "  The tool reads no variables of its own; `render` draws through EGL without a display,\n"
             "  so Mesa's variables apply (LP_NUM_THREADS: threads of the software renderer).\n"
             "\nfiles:\n"
             "  " GW_INSTALLED_SAVER_PATH "   the installed saver `bundle` copies\n"
             "  when no --saver is given and none stands beside the tool.\n"
             "\nA show is untrusted input: it is read within fixed limits and nothing it carries runs.\n",
             out);
}

// Prints "glimwright-tool compile: MESSAGE", or "glimwright-tool: MESSAGE" when `command` is
// empty, and returns 1 so callers can return its result straight as the exit status.
int Fail(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "glimwright-tool%s%s: %s\n", command.empty() ? "" : " ", command.c_str(), message.c_str());
  return 1;
}

// `argv` holds the arguments without the program name; the first word picks the command and the
// rest go to its parser.
int Run(const std::vector<std::string>& argv) {
  if (argv.empty()) {
    PrintUsage(stderr);
    return 1;
  }
  // These words are tested before the table lookup, so "help" can never name a command. Asking for
  // help exits 0 with the usage on stdout, while no arguments at all is an error with the usage on
  // stderr.
  if (argv[0] == "-h" || argv[0] == "--help" || argv[0] == "help") {
    PrintUsage(stdout);
    return 0;
  }
  const Command* command = nullptr;
  // The loop does not stop at a match, but the table's names are distinct, so at most one row
  // matches.
  for (const Command& c : Commands()) {
    if (argv[0] == c.name) command = &c;
  }
  if (command == nullptr) {
    PrintUsage(stderr);
    return Fail("", "unknown command \"" + argv[0] + "\"");
  }
  Arguments args;
  std::string error;
  const std::vector<std::string> rest(argv.begin() + 1, argv.end());
  // A parse error carries the command's help after the message, so the user sees the options at
  // once.
  if (!gw::tool::ParseArguments(rest, command->valued, command->aliases, &args, &error, command->repeatable,
                                command->flags)) {
    return Fail(command->name, error + "\n" + command->help);
  }
  // This is checked before the positional count and the required options, so "compile --help"
  // succeeds even without -o or SHOW.json.
  if (args.help) {
    std::fputs(command->help, stdout);
    return 0;
  }
  // For "new" (at least 1), "new a.jpg b.jpg" passes with 2. For "dump" (exactly 1), "dump a b"
  // fails with "expected 1 argument(s), got 2".
  if (command->morePositional ? args.positional.size() < command->positional
                              : args.positional.size() != command->positional) {
    return Fail(command->name, "expected " + std::string(command->morePositional ? "at least " : "") +
                                   std::to_string(command->positional) + " argument(s), got " +
                                   std::to_string(args.positional.size()) + "\n" + command->help);
  }
  // Only the first missing option is reported, taken in the set's sorted order.
  for (const std::string& option : command->required) {
    if (args.options.count(option) == 0) return Fail(command->name, "option " + option + " is required\n" + command->help);
  }
  // Here the arguments were accepted, so a failure prints only the command's own message, without
  // the help text.
  if (!command->run(args, &error)) return Fail(command->name, error);
  return 0;
}

}  // namespace

// Registration comes before Run, so every command, including `classes` and `template`, sees the
// full set of registered classes.
int main(int argc, char** argv) {
  gw::RegisterAllClasses();
  try {
    // An exception from any command ends here. Its message is reported under argv[1] as typed, or
    // with no command name when there were no arguments, and the exit status is 1.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    // Loaders report bad input as results; anything thrown here is a failure all the same.
    return Fail(argc > 1 ? argv[1] : "", e.what());
  }
}
