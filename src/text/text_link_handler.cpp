/*
 * An atomic pointer holds the one installed handler, and the caller keeps ownership of it.
 */
#include "text/text_link_handler.h"

#include <atomic>

namespace gw::text {

namespace {
std::atomic<TextLinkHandler*> gHandler{nullptr};
}  // namespace

void SetTextLinkHandler(TextLinkHandler* handler) { gHandler.store(handler); }
TextLinkHandler* CurrentTextLinkHandler() { return gHandler.load(); }

}  // namespace gw::text
