/*
 * Gives the pattern brush a second registered class name, with its own Clone so copies keep that
 * name.
 */
#include "areafx/ds_pattern_brush_c.h"

#include "doc/register_classes.h"

DS_PatternBrushC::~DS_PatternBrushC() = default;

std::unique_ptr<DS_ABObj_Constructor> DS_PatternBrushC::Clone() const {
  return std::make_unique<DS_PatternBrushC>(*this);
}

GW_DEFINE_CLASS_READER(ObjectRegistry, DS_PatternBrushC)
