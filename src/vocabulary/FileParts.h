#pragma once

// The parts in which the browser build's late files arrive (engine::FileArrival), in order;
// tools/web/package.py puts each file into its part. The title's own files are there from the
// start. The desktop has every file from the start: nothing waits there.

namespace coopdash::file_parts {

// The font and the pictures of the level selection and the settings.
inline constexpr int kMenus = 0;
// Every other picture and sound: the levels'.
inline constexpr int kLevels = 1;

} // namespace coopdash::file_parts
