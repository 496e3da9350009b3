#pragma once
// What sprite tests need around a kind:
//   - SpriteBytes: hand-written stream blocks (object, view blocks) on the shared builder;
//   - ReadKind / WriteKind: a kind read from or written to the stream without the registry;
//   - AddPicture: a picture added to a store as an embedded PNG file;
//   - SpriteScope: a recording device, a screen view with a picture of W x H and a store,
//     made current for the scope's lifetime.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "support/stream_bytes.h"
#include "support/test_pictures.h"
#include "testing/current_scope.h"

namespace spritetest {

class SpriteBytes : public gw::test::StreamBytesOf<SpriteBytes> {
 public:
  SpriteBytes& Rect(int l, int r, int t, int b, int cx, int cy) { return I32(l).I32(r).I32(t).I32(b).I32(cx).I32(cy); }

  // The common object block, version 3, with the default timeline.
  SpriteBytes& ObjectBlock(std::u16string name = u"Sprites") {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(name).U32(100)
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
};

// Reads `bytes` (class name, version, the kind's blocks) into a default `Kind`; `left`
// receives the unread byte count. Throws gw::HResultException on bad input.
template <class Kind>
std::unique_ptr<Kind> ReadKind(const std::vector<uint8_t>& bytes, size_t* left = nullptr) {
  auto kind = std::make_unique<Kind>();
  const size_t remaining = gw::test::ReadAs(*kind, bytes);
  if (left != nullptr) *left = remaining;
  return kind;
}

inline std::vector<uint8_t> WriteKind(DS_IOF_Item& item) { return gw::test::WriteTagged(item); }

// A picture of w x h texels, all `argb`, as an embedded file of `store`.
inline ResourceKey AddPicture(DS_DocResManager& store, uint32_t w, uint32_t h, uint32_t argb = 0xFFFFFFFFu) {
  static int count = 0;
  ResourceLink link;
  link.path = u"C:\\sprites\\picture" + gw::FromUtf8(std::to_string(count++)) + u".png";
  link.payload = gw::test::PngOf(w, h, std::vector<uint32_t>(size_t{w} * h, argb));
  return store.ImageLinkFromLink(link).Key();
}

// A recording device, a view of a W x H picture and a store, current while the scope lives.
class SpriteScope {
 public:
  explicit SpriteScope(float width = 1920, float height = 1080) : device(640, 480), store(&device) {
    view.SetupView(640, 480, width, height, width, height, 0, false);
  }
  SpriteScope(const SpriteScope&) = delete;
  SpriteScope& operator=(const SpriteScope&) = delete;

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;

 private:
  gw::test::CurrentScope current_{&device, &view, &store};
};

}  // namespace spritetest
