/*
 * Draws one slide frame with the background as the renderer, inside the device's
 * `BeginScene`/`EndScene`, passing the count of objects that read the scene texture.
 */
#include "testing/slide_frame.h"

#include "backgrounds/ds_2d_light.h"
#include "objects/ds_abobj.h"
#include "platform/gfx/device.h"

namespace gw::test {

void DrawSlideFrame(gfx::Device& device, DS_2D_Light& background, const std::vector<DS_ABObj*>& objects) {
  std::vector<SceneDrawable*> drawables(objects.begin(), objects.end());
  int readers = 0;
  for (DS_ABObj* o : objects) readers += o->NeedsSceneTexture() ? 1 : 0;
  device.BeginScene();
  // A scene texture is started only when at least one object reads it, e.g. with no readers the
  // background draws straight through.
  if (readers > 0) background.BeginSceneTexture();
  background.DrawBackground(false);
  background.DrawObjects(drawables, readers);
  background.EndFrame(false);
  device.EndScene();
}

}  // namespace gw::test
