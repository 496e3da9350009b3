#pragma once
// What mesh tests share: a recording device, a view of a W x H picture shown 1:1 and a
// store with the built-in pack, current for the scope's lifetime; and hand-written blocks.
#include <cstdint>
#include <string>

#include "doc/store/ds_doc_res_manager.h"
#include "platform/gfx/recording_device.h"
#include "slideshow/screen_view.h"
#include "support/stream_bytes.h"
#include "testing/current_scope.h"

namespace meshtest {

class MeshScope {
 public:
  explicit MeshScope(uint32_t width = 1024, uint32_t height = 768) : device(width, height), store(&device) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    view.SetupView(width, height, w, h, w, h, 0, false);
  }
  MeshScope(const MeshScope&) = delete;
  MeshScope& operator=(const MeshScope&) = delete;

  gw::gfx::RecordingDevice device;
  gw::ScreenView view;
  DS_DocResManager store;

 private:
  gw::test::CurrentScope current_{&device, &view, &store};
};

class MeshBytes : public gw::test::StreamBytesOf<MeshBytes> {
 public:
  MeshBytes& Rect(int l, int r, int t, int b, int cx, int cy) { return I32(l).I32(r).I32(t).I32(b).I32(cx).I32(cy); }
  // The common object block, version 3, with the default timeline.
  MeshBytes& ObjectBlock(std::u16string name = u"Meshes") {
    return Str(u"DS_ABObj_Constructor").U32(3).Str(name).U32(100)
        .Str(u"DS_TimeLineControl").U32(1).I32(0).I32(0).U32(100).U32(100).U32(100).U32(100)
        .U32(50).U32(50).U32(0);
  }
  // The view block (version 2) with the fractions (0.1, 0.9, 0.2, 0.8).
  MeshBytes& ViewBlock(uint32_t clockSpeed = 50) {
    Str(u"DS_ViewObjCtrl").U32(2).Rect(10, 20, 30, 40, 0, 0).F(0.1f).F(0.9f).F(0.2f).F(0.8f).B8(false).U32(clockSpeed);
    return ObjectBlock();
  }
  // The 3D block: count, size, image key, mesh key, then the view block.
  MeshBytes& Block3D(uint32_t count, uint32_t size, int64_t imageId, int64_t meshId) {
    Str(u"DS_3D_Obj_Ctrl").U32(1).U32(count).U32(size);
    Link(u"common_res.dll", imageId).Link(u"common_res.dll", meshId);
    return ViewBlock();
  }
};

}  // namespace meshtest
