#pragma once
// The demo show's pictures, drawn procedurally at build time.
#include <string>
#include <vector>

namespace demogen {

struct PictureInfo {
  const char* file;  // file name in the output folder
  unsigned width, height;
};

// Every picture the demo uses, in slide order.
const std::vector<PictureInfo>& DemoPictures();

// Draws every picture into `folder` as JPEG; false when one could not be written.
bool WritePictures(const std::string& folder);

// Half-size PNG copies of the pictures, for looking at them while working on the painters.
bool WritePreviews(const std::string& folder);

}  // namespace demogen
