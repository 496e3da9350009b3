#pragma once
// Compiling a show: the pictures of its texts. Every static, scrolling and link text of the
// slides whose text is not empty and whose `imageGuid` names no image in the show's table
// gets the picture of its text at its `width` x `height` (a scrolling text: at its tile size,
// `tileWidth` x `tileHeight`, since one copy of the picture covers one tile; a tile side that
// is not a positive number counts as the sprite's side) (text_picture.h), added to the table
// as a PNG under that GUID with the object's `imageName` and `imageFlag`. A text whose GUID
// already has an image keeps it: a show dumped and compiled again is not drawn anew. Texts
// that share a GUID share the picture of the first of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class DS_DocResManager;
class DS_SlideContainer;

namespace gw::textpicture {

inline constexpr uint64_t kTextPictureBudgetBytes = uint64_t{1} << 30;  // kShowPictureBudgetBytes

struct TextPictureReport {
  size_t made = 0;     // pictures added to the table
  size_t kept = 0;     // texts whose GUID already had an image
  size_t refused = 0;  // texts left without a picture (see `messages`)
  // Why a text has no picture, or which picture lacks glyphs, naming slide and object.
  std::vector<std::string> messages;
};

// The pictures one compile makes may take at most `budgetBytes` (4 bytes a pixel), by
// default what the decoded pictures of a show may take; texts past that are refused.
TextPictureReport MakeMissingTextPictures(std::span<const DS_SlideContainer* const> slides, DS_DocResManager& store,
                                          uint64_t budgetBytes = kTextPictureBudgetBytes);

// The same, each message written as a warning line to `log`. A refused text does not stop
// the compile: it shows nothing, as a text without a picture does.
void MakeMissingTextPictures(std::span<const DS_SlideContainer* const> slides, DS_DocResManager& store,
                             std::FILE* log);

}  // namespace gw::textpicture
