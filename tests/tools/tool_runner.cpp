/*
 * Runs the built tool as a child process with stdin from /dev/null and stdout and stderr sent to
 * files in a private scratch folder, then waits for it and reads both files back into a Result.
 * Without a memory limit it starts the tool with posix_spawn; with one it forks, sets RLIMIT_AS in
 * the child and execs. ScratchDir makes a uniquely named folder under the system temp directory
 * and removes it, with everything in it, on destruction.
 */
#include "tools/tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace tooltest {

ScratchDir::ScratchDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/gwtool.XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, which is why the buffer of a mutable string is
  // passed.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(dir_, ignored);
}

Result RunTool(const std::vector<std::string>& args, uint64_t addressSpaceBytes) {
  // Output goes to files rather than pipes, so the parent need not drain anything while it waits;
  // both files are read before this folder is removed on return.
  ScratchDir dir;
  const std::string out = dir.Path("out"), err = dir.Path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the tool path; argv holds pointers into the strings of all, so all must outlive the
  // spawn.
  std::vector<std::string> all{GW_TOOL_FILE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Result r;
  bool started = false;
  if (addressSpaceBytes == 0) {
    started = posix_spawn(&pid, GW_TOOL_FILE, &actions, nullptr, argv.data(), environ) == 0;
  } else {
    pid = fork();
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec.
      const int in = open("/dev/null", O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Soft and hard limits are both set, so the tool cannot raise its own limit again.
      const struct rlimit limit {addressSpaceBytes, addressSpaceBytes};
      if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
          setrlimit(RLIMIT_AS, &limit) != 0)
        _exit(127);
      execve(GW_TOOL_FILE, argv.data(), environ);
      _exit(127);
    }
    started = pid > 0;
  }
  if (started) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal gives -1; if it never started, status keeps its default of -1 and
    // the files read below are empty.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  const Bytes o = ReadFile(out), e = ReadFile(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reading to the end-of-stream iterator takes the whole file; a path that cannot be opened gives
  // an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) { WriteFile(path, Bytes(text.begin(), text.end())); }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace tooltest
