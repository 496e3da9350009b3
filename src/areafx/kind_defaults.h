#pragma once
// Small helpers the area-effect kinds share for their defaults and per-frame values.
#include <cstdint>

#include "doc/store/ds_file_link3.h"
#include "doc/store/ds_doc_res_manager.h"
#include "params/media_color.h"
#include "params/uints_sclale_to.h"
#include "platform/gfx/resources.h"

namespace gw::areafx {

// The built-in module every default effect and picture link names.
inline constexpr char16_t kModule[] = u"common_res.dll";

// Gives a scaled setting a new scale and offset and a value, silently.
inline void SetDefault(UINTSclaleTo<float>& param, unsigned value, float scale, float offset = 0.0f) {
  param.SetScale(scale, offset);
  param.Load(value);
}

// Points a link at a module resource, silently.
inline void SetModuleLink(DS_FileLink3& link, int32_t number) { link.Load(KeyFromModule(kModule, number)); }

// The first frame of the current store's texture set for `link`; null without a store or
// a picture.
gfx::TexturePtr FirstFrame(const DS_FileLink3& link);
// The whole texture set of `link` (empty without a store).
TextureSet TextureSetOf(const DS_FileLink3& link);

// The fractional part of x, truncating towards zero (negative x gives a negative part).
float FracTrunc(float x);

}  // namespace gw::areafx
