/*
 * Opens web addresses from slide text links, and passes pointer moves and button presses to each
 * object on the show's current slide.
 */
#include "app/text_links.h"

#include "base/ds_string.h"
#include "objects/ds_abobj.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"

namespace gw::app {

void WebTextLinkHandler::OpenLink(const ds_string& address) {
  const std::string url = gw::ToUtf8(address);
  // Non-web addresses are dropped quietly; OpenWebPage checks the address again before using
  // launcher_.
  if (!settings::IsWebUrl(url)) return;
  settings::OpenWebPage(url, launcher_);
}

void DeliverPointer(DS_SlideShow_Light* show, const window::SaverEvent& event) {
  if (show == nullptr) return;
  const bool move = event.kind == window::EventKind::MouseMove;
  const bool click = event.kind == window::EventKind::ButtonDown;
  if (!move && !click) return;
  DS_SlideContainer* slide = show->CurrentSlide();
  if (slide == nullptr) return;
  for (const auto& object : slide->objects) {
    if (!object) continue;
    DS_ABObj_Constructor& d = object->Description();
    if (move) {
      // Every non-null object gets the same coordinates, as given in the event.
      d.PointerOver(event.x, event.y);
    } else {
      d.PointerClick(event.x, event.y);
    }
  }
}

}  // namespace gw::app
