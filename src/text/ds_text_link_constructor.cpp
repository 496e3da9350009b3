/*
 * Reads the link value ahead of the nested static text block and makes the text rectangle answer
 * the pointer through the process-wide link handler. PointerOver and PointerClick each check
 * visibility first and HitTest second, and only then reach the handler, which may be absent.
 */
#include "text/ds_text_link_constructor.h"

#include "doc/archive.h"
#include "doc/register_classes.h"
#include "params/param_archive.h"
#include "params/screen_mapping.h"
#include "text/text_link_handler.h"

namespace {
constexpr int kInvisible = 1;
}  // namespace

DS_TextLinkConstructor::DS_TextLinkConstructor() = default;
DS_TextLinkConstructor::DS_TextLinkConstructor(const DS_TextLinkConstructor& other)
    : DS_StaticTextConstructor(other), linkValue(other.linkValue) {}
DS_TextLinkConstructor::~DS_TextLinkConstructor() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_TextLinkConstructor::Clone() const {
  return std::make_unique<DS_TextLinkConstructor>(*this);
}

void DS_TextLinkConstructor::Serialize(gw::Archive& ar, uint32_t /*version*/) {
  gw::ArchiveLoad(ar, "linkValue", linkValue);
  SerializeTextBlock(ar);
}

bool DS_TextLinkConstructor::HitTest(float x, float y) const {
  const gw::Vec2 p = gw::CurrentScreenMapping().TargetToPicture({x, y});
  // Halves are taken in integers: a width of 101 gives 50, while the sprite is drawn with 50.5.
  const float hw = static_cast<float>(width.Value() / 2), hh = static_cast<float>(height.Value() / 2);
  const D3DXVECTOR3 c = position.Value();
  // Both edges count, so with centre 100 and half width 50 the points 50 and 150 are both on the
  // link.
  return c.x - hw <= p.x && p.x <= c.x + hw && c.y - hh <= p.y && p.y <= c.y + hh;
}

int32_t DS_TextLinkConstructor::PointerOver(int32_t x, int32_t y) {
  if (Timeline().CurrentState() == kInvisible) return 0;
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return 0;
  // The answer is 1 even when no handler is installed.
  if (gw::text::TextLinkHandler* handler = gw::text::CurrentTextLinkHandler()) handler->ShowHandCursor();
  return 1;
}

void DS_TextLinkConstructor::PointerClick(int32_t x, int32_t y) {
  if (Timeline().CurrentState() == kInvisible) return;
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  if (gw::text::TextLinkHandler* handler = gw::text::CurrentTextLinkHandler()) handler->OpenLink(text.Value());
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_TextLinkConstructor)
