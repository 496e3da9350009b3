#pragma once
// A shader effect on a device: techniques of passes over device programs, with parameters
// set by name. The drawing protocol:
//
//   effect->SetTexture("SceneTex", scene);   // parameters first
//   effect->SetTechnique("BumpmapDistortLow2");
//   uint32_t n = 0;
//   effect->Begin(&n);                       // saves the device state
//   for (uint32_t i = 0; i < n; ++i) {
//     effect->BeginPass(i);                  // states, program, textures of pass i
//     device.DrawPrimitiveUP(...);
//     effect->EndPass();
//   }
//   effect->End();                           // restores the device state
//
// Names the effect does not declare are ignored (the setters answer kE_FAIL, which callers
// need not check). An unknown technique makes Begin answer zero passes, so nothing is drawn,
// and is reported once through the trace hook (effect_trace.h).
//
// An effect belongs to one device and must be released before it (the resource store of the
// device's render unit owns effects and hands out references).
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/effect/effect_desc.h"
#include "platform/gfx/device.h"

namespace gw::effect {

class Effect {
 public:
  // Creates the programs of every pass. Null, with `error` holding the technique, the pass and
  // the compile log, when a stage does not compile. `name` labels traces and errors.
  static std::shared_ptr<Effect> Create(gfx::Device& device, EffectDesc desc, std::string name,
                                        gw::Error* error);

  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // Selects the technique the next Begin runs (a Begin already made keeps its technique).
  // The first technique is selected at creation.
  HRESULT SetTechnique(std::string_view name);
  HRESULT SetTexture(std::string_view name, gfx::TexturePtr texture);
  // Writes the first element of any numeric parameter.
  HRESULT SetFloat(std::string_view name, float value);
  // Writes min(count, size of the parameter) elements from the first.
  HRESULT SetFloatArray(std::string_view name, const float* values, uint32_t count);
  HRESULT SetMatrix(std::string_view name, const gw::Matrix& m);

  // Saves the device state and gives the current technique's pass count (0 when no technique
  // is selected or the device is lost). Fails when already begun.
  HRESULT Begin(uint32_t* passCount);
  // Restores the state saved by Begin, then applies pass `pass`: its render states, its
  // program with the current parameter values, and the textures and samplers of the effect.
  HRESULT BeginPass(uint32_t pass);
  HRESULT EndPass();
  // Restores the device state saved by Begin.
  HRESULT End();

  // Effects that come with a show are timed: after Begin and at End the device is made to
  // finish its work, and an effect whose draws take more than `budget` together within one
  // second is dropped (Begin answers zero passes from then on) and the trace says so. Zero
  // turns the guard off (built-in effects are ours and are not timed).
  void SetTimeGuard(std::chrono::milliseconds budget);
  bool Dropped() const { return dropped_; }
  // The budget in force (zero: not timed).
  std::chrono::milliseconds TimeGuard() const { return budget_; }

  // Around a device reset: render-target textures held by parameters are released on loss
  // (their owners set new ones after the reset) and Begin draws nothing until the reset.
  // Programs survive a reset, so the effect is not re-created.
  void OnLostDevice();
  void OnResetDevice();

  const std::string& Name() const { return name_; }
  const EffectDesc& Desc() const { return desc_; }
  // The selected technique, or nullptr.
  const TechniqueDesc* CurrentTechnique() const { return technique_; }
  // Current values of a numeric parameter (empty for unknown names and textures).
  std::span<const float> Floats(std::string_view name) const;
  gfx::TexturePtr Texture(std::string_view name) const;

 private:
  Effect(gfx::Device& device, EffectDesc desc, std::string name);
  int FindParam(std::string_view name) const;
  void ApplyPass(const PassDesc& pass, const gfx::ProgramPtr& program);

  gfx::Device& device_;
  EffectDesc desc_;
  std::string name_;
  // programs_[t][p]: program of pass p of technique t.
  std::vector<std::vector<gfx::ProgramPtr>> programs_;
  // Per parameter (same order as desc_.params): numeric values, or the texture.
  std::vector<std::vector<float>> values_;
  std::vector<gfx::TexturePtr> textures_;

  const TechniqueDesc* technique_ = nullptr;
  size_t techniqueIndex_ = 0;
  std::vector<std::string> reportedTechniques_;  // unknown names already traced

  // The technique of the running Begin.
  const TechniqueDesc* running_ = nullptr;
  size_t runningIndex_ = 0;
  bool begun_ = false;
  bool inPass_ = false;
  bool lost_ = false;
  uint32_t passCount_ = 0;
  gfx::DeviceState saved_;

  // The time guard: budget (zero: off), when the running Begin started, and the time spent
  // in draws since windowStart_.
  std::chrono::milliseconds budget_{0};
  std::chrono::steady_clock::time_point beginTime_;
  std::chrono::steady_clock::time_point windowStart_;
  std::chrono::steady_clock::duration spent_{0};
  bool dropped_ = false;
};

}  // namespace gw::effect
