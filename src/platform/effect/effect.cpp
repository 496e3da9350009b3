/*
 * Runs an effect description on a graphics device. Create compiles one program per pass of every
 * technique into programs_ (indexed by technique, then pass), and the setters fill per-parameter
 * float vectors or texture slots found by name. Begin snapshots the device state and fixes the
 * technique and pass count; each BeginPass restores that snapshot, then layers the pass's states,
 * parameter values, samplers and program on top; End restores it again. The optional time guard
 * brackets Begin and End with device Finish calls and adds up draw time per one-second window,
 * dropping the effect once that exceeds the budget.
 */
#include "platform/effect/effect.h"

#include <algorithm>

#include "platform/effect/effect_parser.h"
#include "platform/effect/effect_trace.h"
#include "platform/effect/program_source.h"

namespace gw::effect {
namespace {

static_assert(kMaxSamplerUnits <= gfx::kMaxTextures, "sampler units must exist on the device");

// Every enumerator is listed; the trailing return only answers for a value outside them, such as
// one made by a cast.
gfx::BlendFactor ToGfx(BlendFactor f) {
  switch (f) {
    case BlendFactor::kZero: return gfx::BlendFactor::Zero;
    case BlendFactor::kOne: return gfx::BlendFactor::One;
    case BlendFactor::kSrcColor: return gfx::BlendFactor::SrcColor;
    case BlendFactor::kInvSrcColor: return gfx::BlendFactor::InvSrcColor;
    case BlendFactor::kSrcAlpha: return gfx::BlendFactor::SrcAlpha;
    case BlendFactor::kInvSrcAlpha: return gfx::BlendFactor::InvSrcAlpha;
    case BlendFactor::kDestColor: return gfx::BlendFactor::DestColor;
    case BlendFactor::kInvDestColor: return gfx::BlendFactor::InvDestColor;
    case BlendFactor::kDestAlpha: return gfx::BlendFactor::DestAlpha;
    case BlendFactor::kInvDestAlpha: return gfx::BlendFactor::InvDestAlpha;
  }
  return gfx::BlendFactor::One;
}

gfx::CullMode ToGfx(Cull c) {
  switch (c) {
    case Cull::kNone: return gfx::CullMode::None;
    case Cull::kCw: return gfx::CullMode::Clockwise;
    case Cull::kCcw: return gfx::CullMode::CounterClockwise;
  }
  return gfx::CullMode::None;
}

// Minification and magnification both take the effect's filter, mip filtering is off, and one
// address mode goes to both address fields; anything but clamp or wrap becomes mirror.
gfx::SamplerState ToGfx(const SamplerDesc& s) {
  gfx::Filter f = s.filter == Filter::kPoint ? gfx::Filter::Point : gfx::Filter::Linear;
  gfx::Address a = s.address == Address::kClamp  ? gfx::Address::Clamp
                   : s.address == Address::kWrap ? gfx::Address::Wrap
                                                 : gfx::Address::Mirror;
  return {f, f, gfx::Filter::None, a, a};
}

// For effect "water", technique "Low", pass 1 named "blur", this gives "water, technique Low, pass
// 1 (blur)".
std::string PassLabel(const std::string& effect, const TechniqueDesc& t, size_t index, const PassDesc& p) {
  std::string label = effect + ", technique " + t.name + ", pass " + std::to_string(index);
  if (!p.name.empty()) label += " (" + p.name + ")";
  return label;
}

}  // namespace

// Each numeric parameter starts as its defaults, so the length of its defaults fixes how many
// floats it holds from then on; textures_ has a slot for every parameter so both vectors share
// desc_.params indexes.
Effect::Effect(gfx::Device& device, EffectDesc desc, std::string name)
    : device_(device), desc_(std::move(desc)), name_(std::move(name)) {
  values_.resize(desc_.params.size());
  textures_.resize(desc_.params.size());
  for (size_t i = 0; i < desc_.params.size(); ++i) values_[i] = desc_.params[i].defaults;
  if (!desc_.techniques.empty()) technique_ = &desc_.techniques[0];
}

std::shared_ptr<Effect> Effect::Create(gfx::Device& device, EffectDesc desc, std::string name,
                                       gw::Error* error) {
  // The constructor is private, so the pointer is built with new rather than make_shared.
  std::shared_ptr<Effect> effect(new Effect(device, std::move(desc), std::move(name)));
  const EffectDesc& d = effect->desc_;
  // Any pass that fails to compile returns null, so a partly compiled effect is never handed out.
  effect->programs_.resize(d.techniques.size());
  for (size_t t = 0; t < d.techniques.size(); ++t) {
    const TechniqueDesc& tech = d.techniques[t];
    for (size_t p = 0; p < tech.passes.size(); ++p) {
      std::string label = PassLabel(effect->name_, tech, p, tech.passes[p]);
      gw::Error compileError;
      gfx::ProgramPtr program = device.CreateProgram(BuildProgramSource(d, tech.passes[p], label), &compileError);
      if (!program) {
        std::string message = label + ": " + compileError.message;
        Trace("Effect::Create", message);
        if (error) *error = {kE_FAIL, std::move(message)};
        return nullptr;
      }
      effect->programs_[t].push_back(std::move(program));
    }
  }
  return effect;
}

// Linear search in declaration order; with duplicate names the first one wins.
int Effect::FindParam(std::string_view name) const {
  for (size_t i = 0; i < desc_.params.size(); ++i)
    if (desc_.params[i].name == name) return static_cast<int>(i);
  return -1;
}

HRESULT Effect::SetTechnique(std::string_view name) {
  for (size_t i = 0; i < desc_.techniques.size(); ++i)
    if (desc_.techniques[i].name == name) {
      // The pointer points into desc_.techniques, which nothing changes after construction.
      technique_ = &desc_.techniques[i];
      techniqueIndex_ = i;
      return kS_OK;
    }
  // Drawing with whatever was selected before would show the wrong thing: draw nothing.
  technique_ = nullptr;
  constexpr size_t kMaxRemembered = 32;  // a caller inventing names cannot grow this without end
  if (reportedTechniques_.size() < kMaxRemembered &&
      std::find(reportedTechniques_.begin(), reportedTechniques_.end(), name) == reportedTechniques_.end()) {
    reportedTechniques_.emplace_back(name);
    Trace("Effect::SetTechnique", "technique \"" + std::string(name) + "\" not found in " + name_ +
                                      "; it draws nothing");
  }
  return kE_FAIL;
}

HRESULT Effect::SetTexture(std::string_view name, gfx::TexturePtr texture) {
  int i = FindParam(name);
  if (i < 0 || desc_.params[i].type != ParamType::kTexture) return kE_FAIL;
  textures_[i] = std::move(texture);
  return kS_OK;
}

HRESULT Effect::SetFloat(std::string_view name, float value) { return SetFloatArray(name, &value, 1); }

HRESULT Effect::SetFloatArray(std::string_view name, const float* values, uint32_t count) {
  int i = FindParam(name);
  // A count of zero with null values is accepted and writes nothing.
  if (i < 0 || desc_.params[i].type == ParamType::kTexture || (count > 0 && !values)) return kE_FAIL;
  std::vector<float>& v = values_[i];
  // Extra values are dropped and missing ones keep their old contents: three floats into a
  // four-element parameter leave the fourth unchanged.
  std::copy_n(values, std::min<size_t>(count, v.size()), v.begin());
  return kS_OK;
}

HRESULT Effect::SetMatrix(std::string_view name, const gw::Matrix& m) {
  int i = FindParam(name);
  if (i < 0 || desc_.params[i].type != ParamType::kMatrix) return kE_FAIL;
  // Copies the matrix in memory order, m[0][0] through m[3][3].
  std::copy_n(&m.m[0][0], 16, values_[i].begin());
  return kS_OK;
}

HRESULT Effect::Begin(uint32_t* passCount) {
  // Zeroed first so a failed Begin still reports no passes.
  if (passCount) *passCount = 0;
  if (begun_) return kE_FAIL;
  begun_ = true;
  saved_ = device_.State();
  // Copying the selection means a SetTechnique between Begin and End does not change the passes
  // being run.
  running_ = technique_;
  runningIndex_ = techniqueIndex_;
  passCount_ = running_ && !lost_ && !dropped_ ? static_cast<uint32_t>(running_->passes.size()) : 0;
  if (budget_.count() > 0 && passCount_ > 0) {
    device_.Finish();  // what was drawn before is not this effect's time
    beginTime_ = std::chrono::steady_clock::now();
  }
  if (passCount) *passCount = passCount_;
  return kS_OK;
}

HRESULT Effect::BeginPass(uint32_t pass) {
  // passCount_ is zero when no technique is selected, the device is lost or the effect is dropped,
  // so every BeginPass then fails.
  if (!begun_ || inPass_ || pass >= passCount_) return kE_FAIL;
  inPass_ = true;
  ApplyPass(running_->passes[pass], programs_[runningIndex_][pass]);
  return kS_OK;
}

void Effect::ApplyPass(const PassDesc& pass, const gfx::ProgramPtr& program) {
  // Starting from the Begin-time state keeps states set by an earlier pass from leaking into this
  // one; states the pass leaves unset keep their Begin-time values.
  device_.SetState(saved_);
  const PassStates& s = pass.states;
  if (s.blend) {
    gfx::BlendState b = device_.State().blend;
    b.enable = *s.blend;
    // Blend factors and operation are only changed when the pass turns blending on.
    if (*s.blend) {
      b.src = ToGfx(s.src);
      b.dest = ToGfx(s.dest);
      b.op = s.blendMax ? gfx::BlendOp::Max : gfx::BlendOp::Add;
    }
    device_.SetBlend(b);
  }
  if (s.depthTest || s.depthWrite) {
    gfx::DepthState d = device_.State().depth;
    if (s.depthTest) d.test = *s.depthTest;
    if (s.depthWrite) d.write = *s.depthWrite;
    device_.SetDepth(d);
  }
  if (s.cull) {
    gfx::RasterState r = device_.State().raster;
    r.cull = ToGfx(*s.cull);
    device_.SetRaster(r);
  }
  // Every numeric parameter is uploaded by name on each pass, so values set between passes take
  // effect at the next BeginPass.
  for (size_t i = 0; i < desc_.params.size(); ++i)
    if (desc_.params[i].type != ParamType::kTexture) program->SetFloats(desc_.params[i].name, values_[i]);
  // Each sampler binds its parameter's texture and sampler state to its unit and tells the program
  // which unit to read.
  for (const SamplerDesc& sampler : desc_.samplers) {
    int i = FindParam(sampler.param);
    device_.SetTexture(sampler.unit, textures_[i]);
    device_.SetSampler(sampler.unit, ToGfx(sampler));
    program->SetInt(sampler.param, sampler.unit);
  }
  device_.SetProgram(program);
}

HRESULT Effect::EndPass() {
  if (!inPass_) return kE_FAIL;
  inPass_ = false;
  return kS_OK;
}

HRESULT Effect::End() {
  if (!begun_) return kE_FAIL;
  if (budget_.count() > 0 && passCount_ > 0) {
    device_.Finish();
    const auto now = std::chrono::steady_clock::now();
    // A draw ending more than a second after windowStart_ starts a new window at this Begin with
    // nothing spent; with a 50 ms budget, three 20 ms draws in one window reach 60 ms and drop the
    // effect.
    if (now - windowStart_ > std::chrono::seconds(1)) {
      windowStart_ = beginTime_;
      spent_ = {};
    }
    spent_ += now - beginTime_;
    if (spent_ > budget_ && !dropped_) {
      dropped_ = true;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(spent_).count();
      Trace("Effect::End", name_ + ": its passes took " + std::to_string(ms) + " ms within a second (at most " +
                               std::to_string(budget_.count()) + " ms); the effect is dropped and draws nothing");
    }
  }
  // Cleared here too, so a missing EndPass does not block the next Begin.
  inPass_ = false;
  begun_ = false;
  device_.SetState(saved_);
  saved_ = gfx::DeviceState{};  // holds no texture or program beyond the draw
  return kS_OK;
}

void Effect::SetTimeGuard(std::chrono::milliseconds budget) {
  // Negative budgets become zero, which turns the guard off.
  budget_ = budget.count() > 0 ? budget : std::chrono::milliseconds(0);
}

void Effect::OnLostDevice() {
  lost_ = true;
  // Only render-target textures are released; other textures stay bound across the reset.
  for (gfx::TexturePtr& t : textures_)
    if (t && t->IsRenderTarget()) t.reset();
}

void Effect::OnResetDevice() { lost_ = false; }

std::span<const float> Effect::Floats(std::string_view name) const {
  int i = FindParam(name);
  return i < 0 ? std::span<const float>() : std::span<const float>(values_[i]);
}

gfx::TexturePtr Effect::Texture(std::string_view name) const {
  int i = FindParam(name);
  return i < 0 ? nullptr : textures_[i];
}

}  // namespace gw::effect
