/*
 * Encodes parameters through the archive's typed calls. Each composite function copies the current
 * values into locals and passes them through one record, so the same code writes or reads. Only
 * after EndRecord, and only when reading, are the locals stored into the parameters.
 */
#include "params/param_archive.h"

#include "doc/archive.h"
#include "doc/stream_types.h"
#include "params/font_media_param.h"
#include "params/media_quad.h"
#include "params/media_rectangle.h"
#include "params/media_sector.h"

namespace gw {

void ArchiveValue(Archive& ar, const char* field, int32_t& value) { ar.Int32(field, value); }
void ArchiveValue(Archive& ar, const char* field, uint32_t& value) { ar.UInt32(field, value); }
void ArchiveValue(Archive& ar, const char* field, float& value) { ar.Float(field, value); }
void ArchiveValue(Archive& ar, const char* field, ds_string& value) { ar.String(field, value); }

void ArchiveValue(Archive& ar, const char* field, D3DXVECTOR3& value) {
  ar.BeginRecord(field);
  ar.Float("x", value.x);
  ar.Float("y", value.y);
  ar.Float("z", value.z);
  ar.EndRecord();
}

void ArchiveValue(Archive& ar, const char* field, POINT& value) {
  // Reading overwrites both ints and the point is rebuilt from them; writing emits the current
  // coordinates and rebuilds the same point.
  IntPair pair{value.x, value.y};
  ar.Int32Pair(field, pair);
  value = POINT{pair.x, pair.y};
}

bool ArchiveIsReading(const Archive& ar) { return ar.IsReading(); }

void ArchiveLoad(Archive& ar, const char* field, MediaRectangle& rect) {
  int32_t v[6] = {rect.left.Value(),  rect.right.Value(),   rect.top.Value(),
                  rect.bottom.Value(), rect.centerX.Value(), rect.centerY.Value()};
  ar.BeginRecord(field);
  ar.Int32("left", v[0]);
  ar.Int32("right", v[1]);
  ar.Int32("top", v[2]);
  ar.Int32("bottom", v[3]);
  ar.Int32("centerX", v[4]);
  ar.Int32("centerY", v[5]);
  ar.EndRecord();
  // A write ends here. A read stores each value with Load, so no control of these parameters is
  // called.
  if (!ar.IsReading()) return;
  rect.left.Load(v[0]);
  rect.right.Load(v[1]);
  rect.top.Load(v[2]);
  rect.bottom.Load(v[3]);
  rect.centerX.Load(v[4]);
  rect.centerY.Load(v[5]);
}

void ArchiveLoad(Archive& ar, const char* field, MediaQuad& quad) {
  // Each corner is a nested record of x, y and z inside the quad's record.
  static const char* const kCorners[4] = {"corner0", "corner1", "corner2", "corner3"};
  D3DXVECTOR3 c[4];
  for (int i = 0; i < 4; ++i) c[i] = quad.corner[i].Value();
  ar.BeginRecord(field);
  for (int i = 0; i < 4; ++i) ArchiveValue(ar, kCorners[i], c[i]);
  ar.EndRecord();
  if (!ar.IsReading()) return;
  for (int i = 0; i < 4; ++i) quad.corner[i].Load(c[i]);
}

void ArchiveLoad(Archive& ar, const char* field, MediaSector& sector) {
  uint32_t base = sector.Value();
  uint32_t spread = sector.spread.Value();
  ar.BeginRecord(field);
  ar.UInt32("base", base);
  ar.UInt32("spread", spread);
  ar.EndRecord();
  // A read also ends up here without notifying any control of the sector or its spread.
  if (!ar.IsReading()) return;
  sector.Load(base);
  sector.spread.Load(spread);
}

void ArchiveFont(Archive& ar, const char* field, FontMediaParam& font) {
  int32_t height = font.height;
  // Weight travels as uint32; a negative weight comes back as the same value through the unsigned
  // bit pattern.
  uint32_t weight = static_cast<uint32_t>(font.weight);
  int32_t extra = font.extra;
  ds_string face = font.face;
  ar.BeginRecord(field);
  ar.Int32("height", height);
  ar.UInt32("weight", weight);
  ar.Int32("extra", extra);
  ar.String("face", face);
  ar.EndRecord();
  if (!ar.IsReading()) return;
  font.height = height;
  font.weight = static_cast<int>(weight);
  font.extra = extra;
  // The local face is no longer needed, so it is moved in rather than copied.
  font.face = std::move(face);
}

}  // namespace gw
