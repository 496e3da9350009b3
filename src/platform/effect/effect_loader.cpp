#include "platform/effect/effect_loader.h"

#include <string>

#include "platform/effect/effect_source.h"
#include "platform/effect/effect_trace.h"

namespace gw::effect {

std::shared_ptr<Effect> LoadEffect(gfx::Device& device, uint32_t number, std::span<const uint8_t> bytes,
                                   gw::Error* error, EffectOrigin origin) {
  std::string name = "effect " + std::to_string(number);
  ParseResult parsed = LoadEffectDesc(number, bytes);
  if (!parsed.ok) {
    std::string message = name + ": " + parsed.ErrorText();
    Trace("LoadEffect", message);
    if (error) *error = {kE_FAIL, std::move(message)};
    return nullptr;
  }
  std::shared_ptr<Effect> effect = Effect::Create(device, std::move(parsed.effect), std::move(name), error);
  // Effect text from a show is timed; built-in effects (also those standing in for a compiled
  // effect, and the built-in module's texts) are not.
  if (effect && origin == EffectOrigin::kShow && !bytes.empty() && !IsBinaryEffect(bytes)) {
    effect->SetTimeGuard(kShowEffectBudget);
  }
  return effect;
}

}  // namespace gw::effect
