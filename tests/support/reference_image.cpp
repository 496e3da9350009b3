/*
 * Finds a test's reference picture in the reference folder beside its source file and compares a
 * rendered frame with it, answering a gtest assertion result. MatchesReference gets the path from
 * ReferencePath. When GW_UPDATE_REFERENCES is 1 it rewrites the reference; otherwise it reads the
 * reference and compares it with the channel tolerance. On a mismatch it keeps the actual frame
 * under reference_failures through KeepFrame, and also the difference picture when the sizes
 * agree. The failure message then names that folder.
 */
#include "support/reference_image.h"

#include <cstdlib>

#include "platform/gfx/image_compare.h"
#include "platform/gfx/png_capture.h"
#include "support/frames.h"

namespace gw::test {

std::filesystem::path ReferencePath(const std::string& name, const char* callerFile) {
  std::filesystem::path source = callerFile;
  // The compiler cache may hand the compiler paths relative to the build folder.
  if (source.is_relative()) source = std::filesystem::path(GW_SUPPORT_BUILD_DIR) / source;
  return (source.parent_path() / "reference" / (name + ".png")).lexically_normal();
}

::testing::AssertionResult MatchesReference(const gfx::Pixels& actual, const std::string& name,
                                            ReferenceTolerance tolerance, const char* callerFile) {
  const std::filesystem::path reference = ReferencePath(name, callerFile);
  gw::Error error;
  const char* update = std::getenv("GW_UPDATE_REFERENCES");
  // Only the exact value "1" switches to rewriting; any other value, or none, compares instead.
  if (update != nullptr && std::string(update) == "1") {
    std::error_code ec;
    // Errors from making the folder are dropped here; a folder that could not be made shows up as
    // WritePng's failure and its message.
    std::filesystem::create_directories(reference.parent_path(), ec);
    if (!gfx::WritePng(reference.string(), actual, &error)) return ::testing::AssertionFailure() << error.message;
    return ::testing::AssertionSuccess() << "reference rewritten";
  }
  gfx::Pixels expected;
  if (!gfx::ReadPng(reference.string(), &expected, &error))
    return ::testing::AssertionFailure() << "no reference picture " << reference.string() << ": " << error.message;
  const gfx::ImageDifference d = gfx::CompareImages(actual, expected, tolerance.channel);
  // A frame passes only when both sizes match and the fraction of pixels off by more than the
  // channel tolerance stays within tolerance.fraction; a size mismatch fails whatever the fraction
  // says.
  if (d.sameSize && d.fractionOver <= tolerance.fraction) return ::testing::AssertionSuccess();
  const std::string folder = "reference_failures";
  KeepFrame(actual, folder, name + "_actual");
  // The difference picture is only kept when the sizes agree, the same case in which the message
  // below reports pixel counts.
  if (d.sameSize) KeepFrame(d.picture, folder, name + "_difference");
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << name << ": ";
  if (!d.sameSize) {
    failure << "size " << actual.width << " × " << actual.height << " differs from the reference's "
            << expected.width << " × " << expected.height;
  } else {
    failure << d.pixelsOver << " pixels over tolerance " << tolerance.channel << " (largest difference "
            << d.largest << ")";
  }
  return failure << "; see " << OutputFolder(folder).string();
}

}  // namespace gw::test
