#pragma once
// Text links in the windowed test mode: the pointer's moves and presses go to the scene
// objects of the slide on screen (only a text link answers them), and a clicked link's
// text is opened as a web page through the safe launcher, for http and https addresses
// only. The other modes install nothing, so a link under a screen locker or inside a
// host's preview window never opens anything.
#include "app/settings/web_page.h"
#include "platform/window/saver_event.h"
#include "text/text_link_handler.h"

class DS_SlideShow_Light;

namespace gw::app {

class WebTextLinkHandler final : public text::TextLinkHandler {
 public:
  explicit WebTextLinkHandler(settings::WebPageLauncher launcher = {}) : launcher_(std::move(launcher)) {}
  // The window layer has no cursor shapes: the cursor stays as it is.
  void ShowHandCursor() override {}
  // Opens `address` when it is a web address (see settings::OpenWebPage); anything else is
  // ignored.
  void OpenLink(const ds_string& address) override;

 private:
  settings::WebPageLauncher launcher_;
};

// A MouseMove goes to every object's PointerOver, a ButtonDown to its PointerClick, with
// the event's point (window pixels; the test window's back buffer has the window's size).
// Other events and a show without a current slide are ignored.
void DeliverPointer(DS_SlideShow_Light* show, const window::SaverEvent& event);

}  // namespace gw::app
