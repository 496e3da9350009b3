#include "base/heap_settings.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace gw {

void KeepLargeBlocksReturnable() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Setting the threshold turns its dynamic raising off; freed space at the heap's top above
  // twice that is trimmed.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockBytes);
#endif
}

}  // namespace gw
