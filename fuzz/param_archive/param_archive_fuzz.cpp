// Reads the parameter encodings from arbitrary bytes: every failure must be the media
// error, every success must write back to the bytes it consumed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/error.h"
#include "doc/resource_buffer.h"
#include "doc/stream_reader_archive.h"
#include "doc/stream_writer_archive.h"
#include "params/color_alpha.h"
#include "params/font_media_param.h"
#include "params/media_quad.h"
#include "params/media_rectangle.h"
#include "params/media_sector.h"
#include "params/media_speed_param.h"
#include "params/param_archive.h"

namespace {

struct Fields {
  ColorAlpha color;
  MediaSpeedParam speed{50, 0.02f};
  MediaSector sector;
  MediaRectangle rect;
  MediaQuad quad;
  MediaParamT<D3DXVECTOR3> position;
  MediaParamTB<POINT> point;
  MediaParamT<ds_string> name;
  FontMediaParam font;

  void Serialize(gw::Archive& ar) {
    gw::ArchiveLoad(ar, "color", color.color);
    gw::ArchiveSet(ar, "opacity", color.opacity);
    gw::ArchiveSet(ar, "speed", speed);
    gw::ArchiveLoad(ar, "sector", sector);
    gw::ArchiveLoad(ar, "rect", rect);
    gw::ArchiveLoad(ar, "quad", quad);
    gw::ArchiveLoad(ar, "position", position);
    gw::ArchiveLoad(ar, "point", point);
    gw::ArchiveLoad(ar, "name", name);
    gw::ArchiveFont(ar, "font", font);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fields fields;
  ResourceBuffer buffer(data, size);
  gw::StreamReaderArchive reader(buffer);
  try {
    fields.Serialize(reader);
  } catch (const gw::HResultException& e) {
    if (e.code() != gw::kE_MediaNotFound) std::abort();
    return 0;
  }
  // Use what was read the way playback does.
  fields.speed.Advance(1.0f);
  (void)fields.rect.Contains(1.0f, 2.0f);
  (void)fields.quad.RandomPoint();
  (void)fields.sector.RandomDirection();
  (void)fields.color.ToArgb();

  // A string may be written in a shorter length form than it was read in, so compare by
  // reading the rewritten bytes back rather than byte for byte.
  gw::StreamWriter writer;
  gw::StreamWriterArchive out(writer);
  fields.Serialize(out);
  Fields again;
  ResourceBuffer buffer2(writer.Bytes().data(), writer.Size());
  gw::StreamReaderArchive reader2(buffer2);
  again.Serialize(reader2);
  if (buffer2.Remaining() != 0) std::abort();
  if (again.name.Value() != fields.name.Value() || again.font.face != fields.font.face) std::abort();
  if (again.rect.centerY.Value() != fields.rect.centerY.Value()) std::abort();
  if (std::memcmp(&again.point.Value(), &fields.point.Value(), sizeof(POINT)) != 0) std::abort();
  return 0;
}
