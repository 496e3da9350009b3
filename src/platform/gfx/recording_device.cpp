/*
 * Implements a Device that records calls instead of drawing. Each accepted call appends a
 * RecordedCall stamped with the current render target; draws also copy the state, the vertex
 * format and the vertex and index bytes they would read. Textures keep their level bytes in CPU
 * memory, so Update, ReadTexture and CopyTexture work without a GPU, and programs accept any
 * uniform. Calls the device would refuse are dropped with no record: the status is not Ok, a range
 * is bad or a buffer is locked. Render targets are tracked weakly, so Reset can mark the live ones
 * lost.
 */
#include "platform/gfx/recording_device.h"

#include <algorithm>

namespace gw::gfx {
namespace {

// A texture kept in CPU memory, so tests can read back what was given to it.
class RecordedTexture final : public Texture {
 public:
  // Each level is allocated at its own size, zero-filled: an 8 × 4 A8R8G8B8 texture with 4 levels
  // gets 128, 32, 8 and 4 bytes.
  explicit RecordedTexture(const TextureDesc& desc) : Texture(desc) {
    for (uint32_t level = 0; level < Levels(); ++level)
      levels_.emplace_back(size_t{LevelWidth(level)} * LevelHeight(level) * BytesPerTexel(Format()));
  }
  bool Update(uint32_t level, const TextureLevelData& data) override {
    // Render targets are refused because their contents come only from drawing and copying.
    if (IsLost() || level >= Levels() || !data.pixels || IsRenderTarget()) return false;
    const size_t row = size_t{LevelWidth(level)} * BytesPerTexel(Format());
    // A rowPitch of 0 means packed rows. A smaller pitch would overlap rows and is refused, while
    // a larger one skips padding: a 10-texel L8 row with pitch 12 copies 10 bytes out of every 12.
    const size_t pitch = data.rowPitch ? data.rowPitch : row;
    if (pitch < row) return false;
    for (uint32_t y = 0; y < LevelHeight(level); ++y)
      std::memcpy(&levels_[level][y * row], static_cast<const uint8_t*>(data.pixels) + y * pitch, row);
    return true;
  }
  // Does nothing, so the lower levels keep whatever was last given to them.
  void GenerateMips() override {}
  // Public so the device can mark its targets lost, since MarkLost is protected.
  void Release() { MarkLost(); }
  std::vector<std::vector<uint8_t>>& LevelBytes() { return levels_; }

 private:
  std::vector<std::vector<uint8_t>> levels_;
};

// Accepts every uniform: a recording device has no compiler to ask.
class RecordedProgram final : public Program {
 public:
  bool HasUniform(std::string_view) const override { return true; }
};

}  // namespace

const char* RecordedCallName(RecordedCall::Kind kind) {
  switch (kind) {
    case RecordedCall::Kind::Clear: return "Clear";
    case RecordedCall::Kind::BeginScene: return "BeginScene";
    case RecordedCall::Kind::EndScene: return "EndScene";
    case RecordedCall::Kind::Present: return "Present";
    case RecordedCall::Kind::SetRenderTarget: return "SetRenderTarget";
    case RecordedCall::Kind::Draw: return "Draw";
    case RecordedCall::Kind::DrawIndexed: return "DrawIndexed";
    case RecordedCall::Kind::DrawUP: return "DrawUP";
    case RecordedCall::Kind::Reset: return "Reset";
    case RecordedCall::Kind::CopyTexture: return "CopyTexture";
  }
  // Reached only for a value outside the enum.
  return "?";
}

RecordingDevice::RecordingDevice(uint32_t width, uint32_t height) { SetBackBufferSize(width, height); }

// The pointers point into calls_, so they are invalidated by the next recorded call or by
// ClearCalls.
std::vector<const RecordedCall*> RecordingDevice::Draws() const {
  std::vector<const RecordedCall*> out;
  for (const auto& c : calls_)
    if (c.kind == RecordedCall::Kind::Draw || c.kind == RecordedCall::Kind::DrawIndexed ||
        c.kind == RecordedCall::Kind::DrawUP)
      out.push_back(&c);
  return out;
}

std::vector<std::string> RecordingDevice::CallNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.emplace_back(RecordedCallName(c.kind));
  return out;
}

// Every record is stamped with the target in effect, and callers fill in the rest. The reference
// stays valid only until the next Record.
RecordedCall& RecordingDevice::Record(RecordedCall::Kind kind) {
  RecordedCall& c = calls_.emplace_back();
  c.kind = kind;
  c.target = RenderTarget();
  return c;
}

TexturePtr RecordingDevice::CreateTexture(const TextureDesc& desc, std::span<const TextureLevelData> levels,
                                          bool, gw::Error* error) {
  // Sizes of 0 or above MaxTextureSize (8192) are refused.
  if (desc.width == 0 || desc.height == 0 || desc.width > MaxTextureSize() ||
      desc.height > MaxTextureSize()) {
    if (error) *error = {kE_FAIL, "texture size out of range"};
    return nullptr;
  }
  // Only render targets are refused while the device is lost; managed textures can still be
  // created.
  if (desc.kind == TextureKind::RenderTarget && CurrentStatus() != DeviceStatus::Ok) {
    if (error) *error = {kE_FAIL, "render targets cannot be created while the device is lost"};
    return nullptr;
  }
  TextureDesc d = desc;
  // Levels 0 becomes the full chain: 256 × 64 gives 9 levels.
  if (d.levels == 0) d.levels = FullMipCount(d.width, d.height);
  if (d.kind == TextureKind::RenderTarget) d.levels = 1;
  auto t = std::make_shared<RecordedTexture>(d);
  // Tracked weakly so the list never keeps a target alive, and before the uploads below.
  if (d.kind == TextureKind::RenderTarget) targets_.push_back(t);
  // Only the first min(levels.size(), d.levels) entries are used, and entries with null pixels
  // leave their level zeroed.
  for (size_t level = 0; level < std::min<size_t>(levels.size(), d.levels); ++level)
    if (levels[level].pixels && !t->Update(static_cast<uint32_t>(level), levels[level])) {
      if (error) *error = {kE_FAIL, "texture level " + std::to_string(level) + " has a row pitch smaller than its width"};
      return nullptr;
    }
  return t;
}

VertexBufferPtr RecordingDevice::CreateVertexBuffer(size_t bytes, BufferUsage usage) {
  if (bytes > kMaxBufferBytes) return nullptr;
  return std::make_shared<VertexBuffer>(bytes, usage);
}

IndexBufferPtr RecordingDevice::CreateIndexBuffer(size_t indexCount, BufferUsage usage) {
  // Each index takes 2 bytes; comparing the count with half the limit keeps indexCount × 2 within
  // it.
  if (indexCount > kMaxBufferBytes / 2) return nullptr;
  return std::make_shared<IndexBuffer>(indexCount * 2, usage);
}

ProgramPtr RecordingDevice::CreateProgram(const ProgramSource& source, gw::Error* error) {
  if (source.fragment.empty()) {
    if (error) *error = {kE_FAIL, "program \"" + source.name + "\" has no fragment stage"};
    return nullptr;
  }
  return std::make_shared<RecordedProgram>();
}

bool RecordingDevice::SetRenderTarget(TexturePtr target) {
  // Null selects the back buffer. A texture that is no render target, or is lost, is refused with
  // no record.
  if (target && (!target->IsRenderTarget() || target->IsLost())) return false;
  SetCurrentTarget(target);
  Record(RecordedCall::Kind::SetRenderTarget);
  return true;
}

void RecordingDevice::Clear(uint32_t flags, uint32_t argb, float depth, uint8_t) {
  if (!Drawable()) return;
  RecordedCall& c = Record(RecordedCall::Kind::Clear);
  c.clearFlags = flags;
  c.clearColor = argb;
  c.clearDepth = depth;
}

bool RecordingDevice::BeginScene() {
  if (!Drawable()) return false;
  Record(RecordedCall::Kind::BeginScene);
  return true;
}

// Recorded even while the device is not Ok, so BeginScene and EndScene counts can differ.
void RecordingDevice::EndScene() { Record(RecordedCall::Kind::EndScene); }

DeviceStatus RecordingDevice::Present() {
  if (!Drawable()) return DeviceStatus::Lost;
  Record(RecordedCall::Kind::Present);
  return DeviceStatus::Ok;
}

void RecordingDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  const VertexBufferPtr& vb = VertexSource();
  const VertexFormat f = VertexSourceFormat();
  const size_t count = VertexCountFor(type, primitiveCount);
  // The first byte is the source offset plus startVertex × stride. With offset 0, start 3 and
  // stride 24 it is 72; if VertexCountFor gives 6 vertices, the draw needs bytes 72 to 216 of the
  // buffer.
  const size_t begin = VertexSourceOffset() + size_t{startVertex} * f.Stride();
  if (!Drawable() || !vb || count == 0 || vb->IsLocked() || begin + count * f.Stride() > vb->Size()) return;
  RecordedCall& c = Record(RecordedCall::Kind::Draw);
  c.primitive = type;
  c.primitiveCount = primitiveCount;
  c.start = startVertex;
  c.format = f;
  c.state = State();
  c.vertexBuffer = vb;
  // Copies only the bytes the draw reads, so later writes to the buffer do not change the record.
  auto bytes = vb->Bytes().subspan(begin, count * f.Stride());
  c.vertexBytes.assign(bytes.begin(), bytes.end());
}

void RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                                           uint32_t primitiveCount) {
  const VertexBufferPtr& vb = VertexSource();
  const IndexBufferPtr& ib = Indices();
  const size_t count = VertexCountFor(type, primitiveCount);
  // Only the index range is checked against the buffer; indices are not checked against the vertex
  // data. That is why the whole buffer from the source offset is kept.
  if (!Drawable() || !vb || !ib || count == 0 || vb->IsLocked() || ib->IsLocked() ||
      startIndex + count > ib->IndexCount() || VertexSourceOffset() > vb->Size())
    return;
  RecordedCall& c = Record(RecordedCall::Kind::DrawIndexed);
  c.primitive = type;
  c.primitiveCount = primitiveCount;
  c.start = startIndex;
  c.baseVertex = baseVertex;
  c.format = VertexSourceFormat();
  c.state = State();
  c.vertexBuffer = vb;
  c.indexBuffer = ib;
  auto bytes = vb->Bytes().subspan(VertexSourceOffset());
  c.vertexBytes.assign(bytes.begin(), bytes.end());
  c.indices.resize(count);
  // Indices are 16 bits, so startIndex × 2 is the byte offset into the index buffer.
  std::memcpy(c.indices.data(), ib->Bytes().data() + size_t{startIndex} * 2, count * 2);
}

void RecordingDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                      VertexFormat format) {
  const size_t count = VertexCountFor(type, primitiveCount);
  if (!Drawable() || !vertices || count == 0) return;
  RecordedCall& c = Record(RecordedCall::Kind::DrawUP);
  c.primitive = type;
  c.primitiveCount = primitiveCount;
  c.format = format;
  c.state = State();
  const auto* p = static_cast<const uint8_t*>(vertices);
  // The caller's count × stride bytes are copied now, so the record keeps no reference to the
  // caller's memory.
  c.vertexBytes.assign(p, p + count * format.Stride());
}

// Always false because nothing is rendered; CapturePng therefore fails on this device.
bool RecordingDevice::ReadPixels(const TexturePtr&, Pixels*) { return false; }

bool RecordingDevice::ReadTexture(const TexturePtr& texture, uint32_t level, std::vector<uint8_t>* out) {
  // Textures not created by a RecordingDevice fail the cast and are refused.
  auto* t = dynamic_cast<RecordedTexture*>(texture.get());
  if (!t || !out || t->IsLost() || level >= t->Levels()) return false;
  *out = t->LevelBytes()[level];
  return true;
}

bool RecordingDevice::CopyTexture(const TexturePtr& source, const TexturePtr& dest) {
  auto* from = dynamic_cast<RecordedTexture*>(source.get());
  auto* to = dynamic_cast<RecordedTexture*>(dest.get());
  // Refuses copying a texture onto itself, lost textures, a device that is not Ok, and
  // destinations not 4 bytes per texel.
  if (!from || !to || from == to || from->IsLost() || to->IsLost() || !Drawable() || BytesPerTexel(to->Format()) != 4)
    return false;
  // Only level 0 is copied, and only between textures of equal size and format; otherwise the copy
  // is recorded but the destination keeps its bytes.
  if (from->Width() == to->Width() && from->Height() == to->Height() && from->Format() == to->Format())
    to->LevelBytes()[0] = from->LevelBytes()[0];
  RecordedCall& c = Record(RecordedCall::Kind::CopyTexture);
  // Replaces the render target that Record stamped with the copy's destination.
  c.target = dest;
  c.source = source;
  return true;
}

DeviceStatus RecordingDevice::Reset(uint32_t width, uint32_t height) {
  // Targets still alive are marked lost, and expired ones are skipped. The list is then emptied,
  // so only targets created later are tracked.
  for (auto& weak : targets_)
    if (auto t = weak.lock()) static_cast<RecordedTexture&>(*t).Release();
  targets_.clear();
  // A zero width or height keeps the current back buffer size.
  if (width && height) SetBackBufferSize(width, height);
  // The state, vertex source, indices and target are all cleared, so callers must bind them again
  // after a reset.
  ResetState();
  SetVertexSource(nullptr, {});
  SetIndices(nullptr);
  SetCurrentTarget(nullptr);
  SetStatus(DeviceStatus::Ok);
  Record(RecordedCall::Kind::Reset);
  return DeviceStatus::Ok;
}

}  // namespace gw::gfx
