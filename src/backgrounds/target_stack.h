#pragma once
// The process-wide stack of render-target sizes: a background that starts drawing into a
// smaller target (a glow surface, a paint surface) pushes the size it was drawing at, and
// gets it back when it pops. All screens are drawn one after the other on one thread.
#include <cstddef>

namespace gw {

struct TargetSize {
  unsigned width = 0, height = 0;
};

void PushTargetSize(TargetSize size);
// The size pushed last, removed from the stack; {0, 0} when the stack is empty.
TargetSize PopTargetSize();
std::size_t TargetStackDepth();

}  // namespace gw
