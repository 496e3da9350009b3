#pragma once
// What a text link may do to the world outside the show: show the hand cursor and open an
// address. Playback installs no handler, so a text link under a screen locker or inside a
// host's preview window never opens anything; the windowed test mode installs one that
// opens only web addresses through the safe launcher.
#include "base/ds_string.h"

namespace gw::text {

class TextLinkHandler {
 public:
  virtual ~TextLinkHandler() = default;
  // The pointer rests on a visible link.
  virtual void ShowHandCursor() = 0;
  // A visible link was clicked; `address` is the link's text. The handler decides whether
  // it is an address it may open.
  virtual void OpenLink(const ds_string& address) = 0;
};

// Installs `handler` (the caller keeps it alive while installed); nullptr removes it.
void SetTextLinkHandler(TextLinkHandler* handler);
TextLinkHandler* CurrentTextLinkHandler();

}  // namespace gw::text
