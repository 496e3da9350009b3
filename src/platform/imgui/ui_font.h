#pragma once
// The font of the program's own windows (dialogs, the error screen): a proportional
// TrueType face where the system has one, else Dear ImGui's built-in font.
struct ImFont;
struct ImFontAtlas;

namespace gw::ui {

// Adds the interface font at `pixels` height to the atlas and returns it (never null).
ImFont* AddUiFont(ImFontAtlas* atlas, float pixels);

}  // namespace gw::ui
