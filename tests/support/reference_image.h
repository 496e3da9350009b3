#pragma once
// Frames compared with reference pictures kept beside the calling test:
// <folder of the test's source>/reference/<name>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/device.h"

namespace gw::test {

// How far a frame may stray from its reference: at most `fraction` of the pixels may differ
// by more than `channel` (out of 255) in any channel.
struct ReferenceTolerance {
  int channel = 5;
  double fraction = 0.001;
};

// Where the reference `name` of the test in the source file `callerFile` lies (the
// default names the calling file; the builtin works with every compiler we build with).
std::filesystem::path ReferencePath(const std::string& name,
                                    const char* callerFile = __builtin_FILE());

// Compares `actual` with ReferencePath(name). On failure the frame and the difference
// picture are written to <build>/reference_failures/<name>_actual.png and
// <name>_difference.png. GW_UPDATE_REFERENCES=1 rewrites the reference instead (a deliberate
// step: look at the new picture before committing it).
::testing::AssertionResult MatchesReference(const gfx::Pixels& actual, const std::string& name,
                                            ReferenceTolerance tolerance = {},
                                            const char* callerFile = __builtin_FILE());

}  // namespace gw::test
