/*
 * Holds the state that all backends share: transforms, samplers, texture stages, textures and the
 * vertex source are stored here as plain values, while drawing, resources and Reset belong to
 * derived backends. A simulated loss counts down across Status polls.
 */
#include "platform/gfx/device.h"

namespace gw::gfx {

void Device::SetTransform(TransformKind kind, const gw::Matrix& m) {
  switch (kind) {
    case TransformKind::World: state_.world = m; break;
    case TransformKind::View: state_.view = m; break;
    case TransformKind::Projection: state_.projection = m; break;
  }
}

const gw::Matrix& Device::GetTransform(TransformKind kind) const {
  switch (kind) {
    case TransformKind::View: return state_.view;
    case TransformKind::Projection: return state_.projection;
    // Any kind outside the three listed also falls through to the world matrix.
    case TransformKind::World: break;
  }
  return state_.world;
}

void Device::SetSampler(int stage, const SamplerState& s) {
  if (stage >= 0 && stage < kMaxTextures) state_.samplers[stage] = s;
}

void Device::SetTextureStage(int stage, const TextureStageState& s) {
  if (stage >= 0 && stage < kMaxTextureStages) state_.stages[stage] = s;
}

void Device::SetTexture(int stage, TexturePtr texture) {
  if (stage >= 0 && stage < kMaxTextures) state_.textures[stage] = std::move(texture);
}

void Device::SetVertexSource(VertexBufferPtr buffer, VertexFormat format, uint32_t offset) {
  vertices_ = std::move(buffer);
  vertexFormat_ = format;
  vertexOffset_ = offset;
}

TexturePtr Device::CreateRenderTarget(uint32_t width, uint32_t height, gw::Error* error,
                                      TextureFormat format, bool depth) {
  TextureDesc desc;
  desc.width = width;
  desc.height = height;
  desc.format = format;
  desc.levels = 1;
  desc.kind = TextureKind::RenderTarget;
  desc.depth = depth;
  // One level with no pixel data or mip generation; a null result and the error come straight from
  // the backend's CreateTexture.
  return CreateTexture(desc, {}, false, error);
}

uint32_t Device::TargetWidth() const { return target_ ? target_->Width() : backWidth_; }
uint32_t Device::TargetHeight() const { return target_ ? target_->Height() : backHeight_; }

DeviceStatus Device::Status() {
  if (status_ == DeviceStatus::Lost) {
    // After SimulateDeviceLoss(2), two polls answer Lost and the third answers NeedsReset, which
    // then holds until a backend sets another status.
    if (lostPolls_ > 0) {
      --lostPolls_;
      return DeviceStatus::Lost;
    }
    status_ = DeviceStatus::NeedsReset;
  }
  return status_;
}

void Device::SimulateDeviceLoss(int lostPolls) {
  status_ = DeviceStatus::Lost;
  // A negative count is clamped to 0, so the first poll already answers NeedsReset.
  lostPolls_ = lostPolls < 0 ? 0 : lostPolls;
}

}  // namespace gw::gfx
