#pragma once
// A user's reference to a shared effect. Effects belong to the resource store; each user
// holds its own counted reference and re-acquires it in its device-preparation step (slide
// start, device reset), which gives the same effect unless the link changed.
#include <memory>

class DS_FileLink3;

namespace gw {
namespace effect {
class Effect;
}

// Replaces `held` with the current store's effect for `link` when that differs; empty when
// there is no current store or the store has no effect for the link (the user then skips
// its effect draws). Answers whether an effect is held.
bool AcquireEffect(std::shared_ptr<effect::Effect>& held, const DS_FileLink3& link);

}  // namespace gw
