/*
 * Resolves the executable's resources by id. The show id goes to an appended show, read once from
 * /proc/self/exe. The registered embedded span is used only when no trailer exists. Other ids are
 * looked up among embedded pictures owned by the executable. LoadShowResource turns an empty
 * result into kE_MediaNotFound, adding the damage reason when there is one.
 */
#include "resources/executable_resources.h"

#include <mutex>

#include "resources/bundle_trailer.h"
#include "resources/embedded_table.h"

namespace gw::res {
namespace {

struct AppendedShow {
  BundleStatus status = BundleStatus::kNone;
  std::vector<uint8_t> bytes;
  Error error;
};

// Read once: the executable does not change while it runs.
const AppendedShow& Appended() {
  // A function-local static is initialised once, thread-safely, and keeps even a damaged result
  // for the life of the process.
  static const AppendedShow show = [] {
    AppendedShow s;
    s.status = ReadAppendedShow("/proc/self/exe", &s.bytes, &s.error);
    return s;
  }();
  return show;
}

// Set once at start-up, before the show is read (single thread).
std::span<const uint8_t> embeddedShow;

}  // namespace

void SetEmbeddedShow(std::span<const uint8_t> show) { embeddedShow = show; }

std::span<const uint8_t> FindExecutableResource(int64_t id) {
  if (id == kShowId) {
    const AppendedShow& show = Appended();
    if (show.status == BundleStatus::kFound) return show.bytes;
    if (show.status == BundleStatus::kNone) return embeddedShow;
    // A damaged trailer gives an empty result, so the embedded show never stands in for it.
    return {};
  }
  for (const EmbeddedPicture& p : EmbeddedPictures()) {
    if (p.owner == EmbeddedOwner::kExecutable && p.id == id) return p.bytes;
  }
  return {};
}

Error LoadShowResource(std::span<const uint8_t>* out) {
  *out = FindExecutableResource(kShowId);
  // Emptiness is the only failure signal, so a registered empty show fails here too.
  if (!out->empty()) return {kS_OK, {}};
  const AppendedShow& show = Appended();
  std::string message = "Could not load required media.";
  if (show.status == BundleStatus::kDamaged) message += " (" + show.error.message + ")";
  return {kE_MediaNotFound, message};
}

}  // namespace gw::res
