#pragma once
// Internal to the X-file reader: a malformed file aborts the parse with this exception,
// which LoadMesh turns into a gw::Error. It never leaves the library.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace gw::mesh {

class XFormatError : public std::runtime_error {
 public:
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);  // a fault of the whole file

  XFormatError(const std::string& what, size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

}  // namespace gw::mesh
