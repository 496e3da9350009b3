#pragma once
// What sprite tests need around a kind:
//   - SpriteBytes: hand-written stream blocks (object, view and sprite blocks);
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
//   - SpriteScope: a recording device, a screen view with a picture of W x H and a store,
//     made current for the scope's lifetime, with pictures added as embedded files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/current_device.h"
#include "doc/archive.h"
#include "doc/resource_buffer.h"
#include "doc/resource_link.h"
#include "doc/store/current_store.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer.h"
#include "doc/stream_writer_archive.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/encode.h"
#include "slideshow/screen_view.h"

namespace spritetest {

class SpriteBytes {
 public:
  SpriteBytes& Str(std::u16string s) { ar_.String(nullptr, s); return *this; }
  SpriteBytes& U32(uint32_t v) { ar_.UInt32(nullptr, v); return *this; }
  SpriteBytes& I32(int32_t v) { ar_.Int32(nullptr, v); return *this; }
  SpriteBytes& F(float v) { ar_.Float(nullptr, v); return *this; }
  SpriteBytes& B8(bool v) { ar_.Bool8(nullptr, v); return *this; }
  SpriteBytes& Link(std::u16string name, int64_t number) { Str(std::move(name)); ar_.Int64(nullptr, number); return *this; }
  SpriteBytes& Rect(int l, int r, int t, int b, int cx, int cy) { return I32(l).I32(r).I32(t).I32(b).I32(cx).I32(cy); }

  // The common object block, version 3, with the default timeline.
  SpriteBytes& ObjectBlock(std::u16string name = u"Sprites") {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(std::move(name)).U32(100)
        .Str(u"DS_TimeLineControl").U32(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100)
        .U32(50).U32(50).U32(0);
  }
  // The view block: area in pixels, the four fractions, the flag, v >= 2 the clock speed.
  SpriteBytes& ViewBlock(uint32_t version, const float (&fractions)[4], uint32_t clockSpeed = 50) {
    Str(u"DS_ViewObjCtrl").U32(version).Rect(10, 20, 30, 40, 0, 0);
    for (float f : fractions) F(f);
    B8(true);
    if (version >= 2) U32(clockSpeed);
    return ObjectBlock();
  }

  std::vector<uint8_t> Get() const { return writer_.Bytes(); }

 private:
  gw::StreamWriter writer_;
  gw::StreamWriterArchive ar_{writer_};
};

// Reads `bytes` (class name, version, the kind's blocks) into a default `Kind`; `left`
// receives the unread byte count. Throws gw::HResultException on bad input.
template <class Kind>
std::unique_ptr<Kind> ReadKind(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  ResourceBuffer buffer(bytes.data(), bytes.size());
  gw::StreamReaderArchive ar(buffer);
  auto kind = std::make_unique<Kind>();
  gw::ObjectHeader header;
  ar.BeginObject(nullptr, header);
  kind->Serialize(ar, header.version);
  ar.EndObject();
  if (left != nullptr) *left = buffer.Remaining();
  return kind;
}

inline std::vector<uint8_t> WriteKind(DS_IOF_Item& item) {
  gw::StreamWriter writer;
  gw::StreamWriterArchive ar(writer);
  item.Write(ar);
  return writer.TakeBytes();
}

// A PNG picture of w x h texels, all `argb`, as an embedded file of `store`.
inline ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, uint32_t argb = 0xFFFFFFFFu) {
  static int count = 0;
  gw::image::MipLevel level{w, h, {}};
  const uint8_t rgba[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
  for (uint32_t i = 0; i < w * h; ++i) level.pixels.insert(level.pixels.end(), rgba, rgba + 4);
  ResourceLink link;
  link.path = u"C:\\sprites\\picture" + gw::FromUtf8(std::to_string(count++)) + u".png";
  link.payload = gw::image::EncodePng(level, gw::image::PixelFormat::kRGBA8).bytes;
  return store.ImageLinkFromLink(link).Key();
}

class SpriteScope {
 public:
  explicit SpriteScope(float width = 1920, float height = 1080) : device(640, 480), store(&device) {
    view.SetupView(640, 480, width, height, width, height, 0, false);
    gw::SetCurrentDevice(&device);
    gw::SetCurrentScreenView(&view);
    SetCurrentResourceStore(&store);
  }
  ~SpriteScope() {
    SetCurrentResourceStore(nullptr);
    gw::SetCurrentScreenView(nullptr);
    gw::SetCurrentDevice(nullptr);
  }
  SpriteScope(const SpriteScope&) = delete;
  SpriteScope& operator=(const SpriteScope&) = delete;

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;
};

}  // namespace spritetest
