#pragma once
// Reading and writing parameters through an archive. Parameters carry no framing: the
// owner's field list names each bare value and says how a read value is assigned:
//   ArchiveLoad  - stored silently (Load);
//   ArchiveSet   - Set(value, nullptr), so dependent controls (scaled values) follow;
//   ArchiveSync  - stored with only the undo cache following (Sync).
// Writing takes the current value in every case. A read that fails throws before the
// parameter is touched, so bad input leaves the old value in place.
//
// Encodings: int32, uint32 (unsigned, DWORD, colours, angles), float32, three float32 for a
// vector, an int32 pair for a point, a string. Composite parameters are records of those.
#include <cstdint>

#include "base/ds_string.h"
#include "params/media_param_t.h"
#include "params/param_types.h"

class MediaRectangle;
class MediaQuad;
class MediaSector;
class FontMediaParam;

namespace gw {

class Archive;

void ArchiveValue(Archive& ar, const char* field, int32_t& value);
void ArchiveValue(Archive& ar, const char* field, uint32_t& value);
void ArchiveValue(Archive& ar, const char* field, float& value);
void ArchiveValue(Archive& ar, const char* field, D3DXVECTOR3& value);
void ArchiveValue(Archive& ar, const char* field, POINT& value);
void ArchiveValue(Archive& ar, const char* field, ds_string& value);

bool ArchiveIsReading(const Archive& ar);

template <class T>
void ArchiveLoad(Archive& ar, const char* field, MediaParamTB<T>& param) {
  T value = param.Value();
  ArchiveValue(ar, field, value);
  if (ArchiveIsReading(ar)) param.Load(value);
}

template <class T>
void ArchiveSet(Archive& ar, const char* field, MediaParamTB<T>& param) {
  T value = param.Value();
  ArchiveValue(ar, field, value);
  if (ArchiveIsReading(ar)) param.Set(value, nullptr);
}

template <class T>
void ArchiveSync(Archive& ar, const char* field, MediaParamT<T>& param) {
  T value = param.Value();
  ArchiveValue(ar, field, value);
  if (ArchiveIsReading(ar)) param.Sync(value);
}

// Six int32 loaded: left, right, top, bottom, centre x, centre y.
void ArchiveLoad(Archive& ar, const char* field, MediaRectangle& rect);
// Twelve float32 loaded: corner 0 x, y, z ... corner 3 x, y, z.
void ArchiveLoad(Archive& ar, const char* field, MediaQuad& quad);
// Two uint32 loaded: base angle, spread. (A MediaColor or MediaDirection is a single
// uint32 and goes through the templates above.)
void ArchiveLoad(Archive& ar, const char* field, MediaSector& sector);
// int32 height, uint32 weight, int32 third value, string face name.
void ArchiveFont(Archive& ar, const char* field, FontMediaParam& font);

}  // namespace gw
