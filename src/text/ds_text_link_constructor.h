#pragma once
// A text link: static text that answers the pointer. While it is visible, a pointer on
// its rectangle shows the hand cursor and a click hands the link's text to the installed
// link handler (text_link_handler.h); with no handler installed (playback under a screen
// locker or in a host's preview) nothing happens.
//
// Block: "DS_TextLinkConstructor", uint32 version (1, not examined), uint32 linkValue,
// then the "DS_StaticTextConstructor" block.
#include "text/ds_static_text_constructor.h"

class DS_TextLinkConstructor final : public DS_StaticTextConstructor {
 public:
  DS_TextLinkConstructor();
  DS_TextLinkConstructor(const DS_TextLinkConstructor& other);
  ~DS_TextLinkConstructor() override;

  GW_DOC_CLASS_NAME(DS_TextLinkConstructor)
  uint32_t CurrentVersion() const override { return 1; }
  void Serialize(gw::Archive& ar, uint32_t version) override;
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;

  // A point in target pixels, mapped to the picture by the current screen mapping: on the
  // rectangle position +/- (width / 2, height / 2) (integer halves), edges included.
  bool HitTest(float x, float y) const override;
  // 0 while invisible or off the link; otherwise the hand cursor and 1.
  int32_t PointerOver(int32_t x, int32_t y) override;
  // While visible and on the link: the handler opens the link's text.
  void PointerClick(int32_t x, int32_t y) override;

  MediaParamT<unsigned> linkValue{0};  // stored, not used in playback
};
