#pragma once
// Dear ImGui pieces that draw a dialog's controls at fixed places, the way a dialog
// resource lays them out. Call them inside a DialogHost frame.
#include <string_view>

#include "app/settings/dialog_layout.h"

namespace gw::settings::widgets {

// A frame with its title on the top edge, as a group box draws it.
void GroupBox(const DialogRect& rect, const char* title);
// Text at the rectangle's top left (moved left when wider than the rectangle).
void Label(const DialogRect& rect, const char* text);
// Text wrapped to the rectangle's width, each line centred.
void CentredText(const DialogRect& rect, std::string_view text);
// A push button filling the rectangle; the default button has a heavier frame.
bool Button(const DialogRect& rect, const char* label, bool isDefault = false);
// Moves the cursor to the rectangle's top left and sets the next item's width.
void Place(const DialogRect& rect);

// Enter (the default button) and Escape (Cancel), unless a list is open and takes the key.
bool EnterPressed();
bool EscapePressed();

}  // namespace gw::settings::widgets
