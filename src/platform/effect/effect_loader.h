#pragma once
// Creating the effect for an effect key: the resource store's one call.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"
#include "platform/effect/effect.h"

namespace gw::effect {

// What an effect carried by a show may spend drawing within one second before it is dropped.
inline constexpr std::chrono::milliseconds kShowEffectBudget{400};

// Where an effect's bytes come from. Effect text a show carries is timed (kShowEffectBudget);
// the program's own effects (the built-in module's texts included) are not: one instance of
// each is shared by every object that names it, so dropping it after a few slow frames would
// blank all of them for the rest of the play.
enum class EffectOrigin { kShow, kProgram };

// The effect of number `number` on `device`, from the bytes a show carries for it (text, or a
// compiled binary effect that the built-in effect of that number stands in for; no bytes: the
// built-in effect). Null with `error` filled when there is no usable effect: a parse error
// ("effect 63: 3:7: ..."), no built-in equivalent, or a stage that does not compile.
std::shared_ptr<Effect> LoadEffect(gfx::Device& device, uint32_t number, std::span<const uint8_t> bytes,
                                   gw::Error* error, EffectOrigin origin = EffectOrigin::kShow);

}  // namespace gw::effect
