#pragma once

// The look the heads-up display's parts share: its font and the size of its numbers.

namespace coopdash {

inline constexpr const char* kHudFont = "fonts/futura-48.fnt";
// The arrow back (the top left corner of the menus, the pause's way out of the level).
inline constexpr const char* kBackArrowPicture = "image/back.png";
// The birds-left number and the defeat panel's final number.
inline constexpr float kHudNumberScale = 0.5f;

} // namespace coopdash
