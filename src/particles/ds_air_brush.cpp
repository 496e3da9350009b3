/*
 * Keeps the painted spots and turns each into one turned quad in layer 0, rebuilt when a spot is
 * added or resources are bound. The spot list goes to and from a versioned block followed by the
 * texture block; one code path serves both directions, the archive's direction choosing whether
 * fields are filled or written out. Reading replaces the whole list and refuses more than
 * kMaxSpots.
 */
#include "particles/ds_air_brush.h"

#include "base/error.h"
#include "doc/archive.h"
#include "objects/base_block.h"
#include "params/param_archive.h"
#include "particles/ds_particles_obj.h"

namespace {

// x, y, z and n (version 2 and 3), or x, y, z (version 1).
constexpr size_t kSpotBytes = 16;
// Version 1 stored only the three position floats per spot.
constexpr size_t kPositionBytes = 12;
// Values stored per spot: properties 0 .. 4 and, from version 3, 5 .. 9.
constexpr uint32_t kStoredPerHalf = 5;

}  // namespace

DS_AirBrush::DS_AirBrush(const DS_AirBrush& other)
    : DS_TexParticleGenerator(other), spotSize(other.spotSize), spotAspect(other.spotAspect), spots(other.spots) {}

DS_AirBrush::~DS_AirBrush() = default;

void DS_AirBrush::BindResources(DS_ParticlesObj& particlesObj) {
  DS_TexParticleGenerator::BindResources(particlesObj);
  // One layer exists before FillSpots resizes layer 0.
  particlesObj.SetLayerCount(1);
  FillSpots();
}

void DS_AirBrush::Draw(DS_ABRender& renderContext, DS_ParticlesObj& particlesObj) {
  DrawLayer(renderContext, particlesObj, CurrentFrame(0));
}

void DS_AirBrush::AddSpot(const D3DXVECTOR3& point) {
  // A full list silently drops the new spot.
  if (spots.size() >= kMaxSpots) return;
  spots.emplace_back(point);
  FillSpots();
}

void DS_AirBrush::FillSpots(float alphaScale) {
  DS_ParticlesObj* obj = particlesObj_;
  if (obj == nullptr) return;
  const auto count = static_cast<uint32_t>(spots.size());
  obj->ResizeLayer(0, count);
  // A failed lock leaves layer 0 resized but unfilled.
  if (!obj->LockLayer(0)) return;
  const float width = static_cast<float>(spotSize.Value());
  // Height is spotAspect times width: width 16 and aspect 0.5 give an 8-pixel-high quad.
  for (uint32_t i = 0; i < count; ++i) RotatedParticleQuad(*obj, color, spots[i], i, width, spotAspect * width, alphaScale);
  obj->UnlockLayer(0);
}

void DS_AirBrush::SerializeAirBrushBlock(gw::Archive& ar) {
  gw::BaseBlock(ar, "airBrush", u"DS_AirBrush", kAirBrushBlockVersion,
                [this, &ar](uint32_t version) { SerializeAirBrushFields(ar, version); });
}

void DS_AirBrush::SerializeAirBrushFields(gw::Archive& ar, uint32_t version) {
  gw::ArchiveLoad(ar, "spotSize", spotSize);
  uint32_t count = static_cast<uint32_t>(spots.size());
  // When reading, the stored count comes back in `count` and is used below.
  if (ar.BeginList("spots", count, version >= 2 ? kSpotBytes : kPositionBytes)) {
    if (ar.IsReading()) {
      // The cap is checked before clearing, so a refused stream leaves the old spots in place.
      if (count > kMaxSpots) throw gw::HResultException(gw::kE_MediaNotFound, "DS_AirBrush: too many spots");
      spots.clear();
      spots.reserve(count);
    }
    for (uint32_t i = 0; i < count; ++i) {
      // Reading appends fresh spots; writing walks the existing ones.
      Particle& spot = ar.IsReading() ? spots.emplace_back() : spots[i];
      ar.BeginRecord(nullptr);
      gw::ArchiveValue(ar, "position", spot.position);
      if (ar.IsReading()) spot.previousPosition = spot.position;
      if (version >= 2) {
        // From version 3 each value is paired with a spare, 8 bytes a record; version 2 holds 4.
        const size_t pairBytes = version >= 3 ? 8 : 4;
        uint32_t n = kStoredPerHalf;
        // Writing always stores five; reading takes whatever count the stream holds.
        if (ar.BeginList("properties", n, pairBytes)) {
          for (uint32_t k = 0; k < n; ++k) {
            // Values past the fifth have no place in the particle: read and dropped.
            float value = k < kStoredPerHalf ? spot.property[k] : 0.0f;
            float spare = k < kStoredPerHalf ? spot.property[kStoredPerHalf + k] : 0.0f;
            ar.BeginRecord(nullptr);
            ar.Float("value", value);
            if (version >= 3) ar.Float("spare", spare);
            ar.EndRecord();
            if (ar.IsReading() && k < kStoredPerHalf) {
              spot.property[k] = value;
              if (version >= 3) spot.property[kStoredPerHalf + k] = spare;
            }
          }
        }
        ar.EndList();
        // Version 2 has no spares: property 9 is zeroed while properties 5 to 8 keep the new
        // spot's defaults.
        if (ar.IsReading() && version < 3) spot.property[9] = 0.0f;
      }
      ar.EndRecord();
    }
  }
  // EndList runs even when BeginList returned false.
  ar.EndList();
  SerializeTexBlock(ar);
}
