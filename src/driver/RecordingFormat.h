#pragma once

// The marks of a recorded session's script, shared by the recorder and the driver.

#include <string_view>

namespace coopdash {

// What marks a scenario script as a recording of a window session (see SessionRecorder): its
// first line, and the closing line that only a session that finished writes.
inline constexpr std::string_view kRecordingHeader = "# Coopdash recording: ";
inline constexpr std::string_view kRecordedState = "# recorded: ";

inline bool isRecordingHeader(std::string_view line) {
    return line.starts_with(kRecordingHeader);
}

} // namespace coopdash
