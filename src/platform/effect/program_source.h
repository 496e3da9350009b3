#pragma once
// Turns one pass of an effect into the sources of a device program: a uniform for every
// declared parameter in front of each stage, and a #line so that compile logs point into the
// effect file.
#include <string>

#include "platform/effect/effect_desc.h"
#include "platform/gfx/resources.h"

namespace gw::effect {

// `label` names the program in error messages ("effect 63, technique T, pass 0").
gfx::ProgramSource BuildProgramSource(const EffectDesc& effect, const PassDesc& pass, std::string label);

}  // namespace gw::effect
