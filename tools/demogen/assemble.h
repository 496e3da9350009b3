#pragma once
// Fills the demo show's JSON template with the generated assets. The template is the show in
// the tool's JSON form, except that a stored file stands as a marker naming it:
//   {"embedLink": "lake_dusk.jpg"}  -> a resource link embedding the file (path = its name)
//   {"embedBlob": "evening_lake.wav"} -> a named byte block holding the file
// Marker names are plain file names inside the asset folder.
#include <string>

namespace demogen {

// Reads `templatePath`, replaces every marker with the file from `assetFolder` and writes
// the result to `outPath`. False with a message on stderr naming the marker's JSON path.
bool AssembleShow(const std::string& templatePath, const std::string& assetFolder, const std::string& outPath);

}  // namespace demogen
