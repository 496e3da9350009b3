#pragma once
// Fresh identities for painted masks (the role CoCreateGuid plays on Windows).
#include "doc/guid.h"

namespace gw {

// A random (version 4) GUID. It never draws from the system's shared random generator,
// so creating a description leaves the replayable sequences of the effects untouched.
Guid NewGuid();

}  // namespace gw
