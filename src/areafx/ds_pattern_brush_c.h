#pragma once
// The pattern brush under its second class name: the same members, stream layout and
// drawing as DS_PatternBrush, written and registered as "DS_PatternBrushC".
#include "areafx/ds_pattern_brush.h"

class DS_PatternBrushC final : public DS_PatternBrush {
 public:
  DS_PatternBrushC() = default;
  DS_PatternBrushC(const DS_PatternBrushC& other) = default;
  ~DS_PatternBrushC() override;

  GW_DOC_CLASS_NAME(DS_PatternBrushC)
  std::unique_ptr<DS_ABObj_Constructor> Clone() const override;
};
