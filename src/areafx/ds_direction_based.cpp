/*
 * Keeps an area effect's direction vector in step with its angle. Both constructors compute the
 * vector once and register ComputeDirection with the control list for changes to `angle`. Reading
 * the direction block recomputes it, because loading sets the angle without notifying the control
 * list.
 */
#include "areafx/ds_direction_based.h"

#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"

DS_DirectionBased::DS_DirectionBased() {
  ComputeDirection();
  controls_.Add(&DS_DirectionBased::ComputeDirection, &angle);
}

DS_DirectionBased::DS_DirectionBased(const DS_DirectionBased& other)
    : DS_FX_Constructor(other), amount(other.amount), angle(other.angle) {
  ComputeDirection();
  controls_.Add(&DS_DirectionBased::ComputeDirection, &angle);
}

DS_DirectionBased::~DS_DirectionBased() = default;

void DS_DirectionBased::ComputeDirection() {
  // Example: angle 90 rotates by 270 degrees and gives (0, -1, 0, 0).
  const gw::Matrix r = gw::MatrixRotationZ(gw::DegToRad(360.0f - static_cast<float>(angle.Value())));
  direction_ = gw::Vec4Transform({1, 0, 0, 0}, r);
}

void DS_DirectionBased::SerializeDirectionBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "direction", u"DS_DirectionBased", kDirectionBlockVersion, [this, &ar](uint32_t) {
    gw::ArchiveSet(ar, "amount", amount);
    gw::ArchiveLoad(ar, "angle", angle);
    SerializeFxBlock(ar);
  });
  // A loaded angle notifies nobody; the direction follows it here.
  if (ar.IsReading()) ComputeDirection();
}
