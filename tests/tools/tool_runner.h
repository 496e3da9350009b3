#pragma once
// Running the built tool as a subprocess and files in a scratch folder.
#include <cstdint>
#include <string>
#include <vector>

namespace tooltest {

using Bytes = std::vector<uint8_t>;

struct Result {
  int status = -1;  // exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs glimwright-tool with `args` (no shell); with `addressSpaceBytes`, under that
// RLIMIT_AS (a run that needs more memory fails).
Result RunTool(const std::vector<std::string>& args, uint64_t addressSpaceBytes = 0);

// A fresh folder, removed with its files when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);

}  // namespace tooltest
