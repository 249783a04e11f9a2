#pragma once

// Numbers to and from a script's decimal text, on every standard library the game is built
// with: std::to_chars and std::from_chars where the library has their floating-point forms,
// the C library's conversions where it does not (the browser build's).

#include <charconv>

namespace coopdash {

// value in fixed notation (no exponent) with the fewest fraction digits that read back to
// exactly value (for a float, read as a float). errc::value_too_large when it does not fit.
std::to_chars_result toFixedChars(char* first, char* last, double value);
std::to_chars_result toFixedChars(char* first, char* last, float value);
// A decimal read as std::from_chars reads it in the general format.
std::from_chars_result fromDecimalChars(const char* first, const char* last, double& value);

} // namespace coopdash
