#pragma once
// A colour as 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23; bits 24-31 unused.
#include <cstdint>

#include "params/media_param_t.h"

class MediaColor : public MediaParamT<DWORD> {
 public:
  explicit MediaColor(DWORD bgr = 0) : MediaParamT<DWORD>(bgr) {}
  MediaColor(const MediaColor&) = default;

  uint8_t Red() const { return static_cast<uint8_t>(Value() & 0xFFu); }
  uint8_t Green() const { return static_cast<uint8_t>((Value() >> 8) & 0xFFu); }
  uint8_t Blue() const { return static_cast<uint8_t>((Value() >> 16) & 0xFFu); }

  // Vertex colour order 0xAARRGGBB.
  DWORD ToArgb(uint8_t alpha) const {
    return (DWORD{alpha} << 24) | (DWORD{Red()} << 16) | (DWORD{Green()} << 8) | Blue();
  }
  // What shaders receive: R, G, B / 255.
  D3DXVECTOR3 ToShader() const { return {Red() / 255.0f, Green() / 255.0f, Blue() / 255.0f}; }
};
