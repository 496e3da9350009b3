/*
 * Keeps the target-size stack in a function-local static vector created on first use. Popping an
 * empty stack returns a default TargetSize rather than failing.
 */
#include "backgrounds/target_stack.h"

#include <vector>

namespace gw {

namespace {
std::vector<TargetSize>& Stack() {
  static std::vector<TargetSize> stack;
  return stack;
}
}  // namespace

void PushTargetSize(TargetSize size) { Stack().push_back(size); }

TargetSize PopTargetSize() {
  auto& stack = Stack();
  if (stack.empty()) return {};
  const TargetSize top = stack.back();
  stack.pop_back();
  return top;
}

std::size_t TargetStackDepth() { return Stack().size(); }

}  // namespace gw
