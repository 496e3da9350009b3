#pragma once
// The process-wide stack of render targets drawn into: a background that starts drawing into
// another target (a glow surface, a paint surface) pushes the size and placement mode it was
// drawing with, and gets them back when it pops. All screens are drawn one after the other
// on one thread.
#include <cstddef>

namespace gw {

struct TargetSize {
  unsigned width = 0, height = 0;
  int placementMode = 1;
};

void PushTargetSize(TargetSize size);
// The entry pushed last, removed from the stack; {0, 0, fit} when the stack is empty.
TargetSize PopTargetSize();
std::size_t TargetStackDepth();

}  // namespace gw
