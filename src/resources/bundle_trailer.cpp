/*
 * Writes and reads the fixed trailer that marks a show appended to a file. MakeBundleTrailer fills
 * the fields with little-endian helpers and a zlib CRC-32. ReadAppendedShow reads the file's last
 * kBundleTrailerSize bytes with pread and checks the magic, then each field, then reads the show
 * bytes that sit just before the trailer and compares their checksum. An unreadable file or a
 * missing magic gives kNone. A trailer that fails any check gives kDamaged with the reason
 * produced by Damaged. Fd closes the descriptor on every return path.
 */
#include "resources/bundle_trailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace gw::res {
namespace {

// Least significant byte first: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  // Reading from p[3] down leaves p[0] as the low byte, which undoes PutU32.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// zlib's crc32 takes uInt lengths, so bytes are fed in chunks of at most 2^30. An empty span
// returns the initial value from crc32(0, Z_NULL, 0).
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t done = 0;
  while (done < bytes.size()) {  // zlib takes uInt lengths
    const uInt n = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
    crc = crc32(crc, bytes.data() + done, n);
    done += n;
  }
  return static_cast<uint32_t>(crc);
}

// pread may return fewer bytes than asked, so the loop continues. A return of 0 (end of file) or
// an error gives false, so a file that shrinks during the read fails instead of looping forever.
bool ReadAt(int fd, void* dst, size_t size, off_t offset) {
  auto* out = static_cast<uint8_t*>(dst);
  while (size > 0) {
    const ssize_t n = pread(fd, out, size, offset);
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// error may be null, in which case only the status is returned.
BundleStatus Damaged(Error* error, const std::string& why) {
  if (error) *error = {kE_MediaNotFound, "appended show: " + why};
  return BundleStatus::kDamaged;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// Offsets: 0 length, 8 version, 12 CRC, 16 reserved, 20 trailer size, 24 magic. A 1000-byte show
// starts with E8 03 00 00 00 00 00 00.
std::vector<uint8_t> MakeBundleTrailer(std::span<const uint8_t> show) {
  std::vector<uint8_t> t(kBundleTrailerSize, 0);
  PutU64(&t[0], show.size());
  PutU32(&t[8], kBundleVersion);
  PutU32(&t[12], Crc32(show));
  PutU32(&t[16], 0);
  PutU32(&t[20], static_cast<uint32_t>(kBundleTrailerSize));
  std::memcpy(&t[24], kBundleMagic, sizeof kBundleMagic);
  return t;
}

BundleStatus ReadAppendedShow(const std::string& path, std::vector<uint8_t>* show, Error* error) {
  // O_NONBLOCK keeps open from waiting on a FIFO; the S_ISREG check below then rejects it.
  Fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return BundleStatus::kNone;
  struct stat st {};
  // Requiring at least a whole trailer keeps fileSize - sizeof t and fileSize - kBundleTrailerSize
  // from wrapping around.
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kBundleTrailerSize)) {
    return BundleStatus::kNone;
  }
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  uint8_t t[kBundleTrailerSize];
  if (!ReadAt(file.fd, t, sizeof t, static_cast<off_t>(fileSize - sizeof t))) return BundleStatus::kNone;
  // The magic is checked before any other field, so a plain executable gives kNone, not kDamaged.
  if (std::memcmp(&t[24], kBundleMagic, sizeof kBundleMagic) != 0) return BundleStatus::kNone;

  const uint64_t length = GetU64(&t[0]);
  const uint32_t version = GetU32(&t[8]);
  const uint32_t crc = GetU32(&t[12]);
  const uint32_t reserved = GetU32(&t[16]);
  const uint32_t trailerSize = GetU32(&t[20]);
  if (version != kBundleVersion) {
    return Damaged(error, "format version " + std::to_string(version) + " is not " + std::to_string(kBundleVersion));
  }
  // A later format may give this field a meaning; version 1 has none, so a value there
  // means a trailer we would misread.
  if (reserved != 0) return Damaged(error, "reserved field is " + std::to_string(reserved) + ", not 0");
  if (trailerSize != kBundleTrailerSize) return Damaged(error, "trailer size " + std::to_string(trailerSize));
  if (length == 0) return Damaged(error, "the show is empty");
  // The cap is checked before any allocation, so a bad length cannot request a huge vector.
  if (length > kMaxBundledShowBytes) return Damaged(error, "length " + std::to_string(length) + " is over the limit");
  // A 1000-byte file can hold a show of at most 968 bytes.
  if (length > fileSize - kBundleTrailerSize) {
    return Damaged(error, "length " + std::to_string(length) + " is longer than the file");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  // The show ends where the trailer begins: a 5000-byte file with length 1000 is read from offset
  // 3968.
  if (!ReadAt(file.fd, bytes.data(), bytes.size(), static_cast<off_t>(fileSize - kBundleTrailerSize - length))) {
    return Damaged(error, "the show could not be read");
  }
  if (Crc32(bytes) != crc) return Damaged(error, "checksum mismatch");
  *show = std::move(bytes);
  return BundleStatus::kFound;
}

}  // namespace gw::res
