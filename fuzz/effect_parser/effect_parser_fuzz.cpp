// Effect file text comes from shows, so the parser must survive any bytes. Whatever parses is
// also turned into programs and run through the drawing protocol on the recording device.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/effect/effect.h"
#include "platform/effect/effect_parser.h"
#include "platform/effect/glsl_check.h"
#include "platform/effect/program_source.h"
#include "platform/gfx/recording_device.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void RunProtocol(const gw::effect::EffectDesc& desc) {
  static gw::gfx::RecordingDevice device(16, 16);
  device.ClearCalls();
  auto effect = gw::effect::Effect::Create(device, desc, "fuzz", nullptr);
  Check(effect != nullptr);
  const float values[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  for (const auto& p : desc.params) {
    effect->SetFloatArray(p.name, values, 20);
    effect->SetMatrix(p.name, gw::Matrix{});
    effect->SetTexture(p.name, nullptr);
  }
  const gw::gfx::VertexPT quad[4] = {};
  for (const auto& t : desc.techniques) {
    effect->SetTechnique(t.name);
    uint32_t n = 0;
    effect->Begin(&n);
    Check(n == t.passes.size());
    for (uint32_t i = 0; i < n; ++i) {
      Check(effect->BeginPass(i) == gw::kS_OK);
      device.DrawPrimitiveUP(gw::gfx::PrimitiveType::TriangleStrip, 2, quad, gw::gfx::kVertexPT);
      effect->EndPass();
    }
    effect->End();
    Check(device.State().program == nullptr);
  }
}

// The GLSL check on its own (the input as one stage): what it accepts has no preprocessor
// line and a cost within the limit.
void CheckStage(std::string_view text) {
  gw::effect::GlslCheck c = gw::effect::CheckGlsl(text);
  if (!c.ok) {
    Check(!c.message.empty() && c.line >= 1 && c.column >= 1);
    return;
  }
  Check(text.find('#') == std::string_view::npos);
  Check(c.cost <= gw::effect::kMaxStageCost);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckStage(text);
  gw::effect::ParseResult r = gw::effect::ParseEffect(text);
  if (!r.ok) {
    Check(!r.message.empty());
    return 0;
  }
  // Whatever parses must be internally consistent, and its GLSL free of preprocessor lines.
  size_t passes = 0;
  for (const auto& t : r.effect.techniques) {
    Check(!t.passes.empty());
    passes += t.passes.size();
    for (const auto& p : t.passes) {
      Check(!p.fragment.empty());
      Check(p.fragment.find('#') == std::string::npos && p.vertex.find('#') == std::string::npos);
      gw::gfx::ProgramSource src = gw::effect::BuildProgramSource(r.effect, p, "fuzz");
      Check(src.fragment.size() > p.fragment.size());
    }
  }
  Check(passes <= gw::effect::kMaxTotalPasses);
  for (const auto& p : r.effect.params) Check(p.defaults.size() == p.count);
  for (const auto& s : r.effect.samplers) Check(s.unit >= 0 && s.unit < gw::effect::kMaxSamplerUnits);
  RunProtocol(r.effect);
  return 0;
}
