/*
 * Turns floating-point numbers into plain decimal text and back, through one of two sets of
 * functions picked by __cpp_lib_to_chars. With the macro, calls go straight to the standard
 * library; without it, snprintf, strtod and strtof do the work and fill in the same result
 * structs. The header comes first because its <charconv> defines the macro.
 */
#include "driver/DecimalChars.h"

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace coopdash {

#if defined(__cpp_lib_to_chars)

std::to_chars_result toFixedChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}

std::to_chars_result toFixedChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}

std::from_chars_result fromDecimalChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

namespace {

// The fewest fraction digits whose text reads back to value through read: printf's fixed
// form is exact at any precision, so some count up to a double's 1074 always does.
template <class T, class Read>
std::to_chars_result fixed(char* first, char* last, T value, Read read) {
    for (int digits = 0; digits <= 1100; ++digits) {
        const std::size_t room = static_cast<std::size_t>(last - first);
        const int size = std::snprintf(first, room, "%.*f", digits, static_cast<double>(value));
        // snprintf returns the length without the terminator, so a size equal to room means the
        // text was cut.
        if (size < 0 || static_cast<std::size_t>(size) >= room) {
            return {last, std::errc::value_too_large};
        }
        // 0.25 is tried as "0" and "0.2" before "0.25" reads back equal.
        if (read(first) == value) {
            return {first + size, std::errc()};
        }
    }
    return {last, std::errc::value_too_large};
}

} // namespace

std::to_chars_result toFixedChars(char* first, char* last, double value) {
    return fixed(first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

std::to_chars_result toFixedChars(char* first, char* last, float value) {
    // Reading back as a float lets 0.1f stop at "0.1"; as a double it would need many more digits.
    return fixed(first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

std::from_chars_result fromDecimalChars(const char* first, const char* last, double& value) {
    // strtod needs a terminated string, which first to last need not be.
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) {
        return {first, std::errc::invalid_argument};
    }
    // As with from_chars, value stays untouched on failure.
    if (errno == ERANGE) {
        return {first + used, std::errc::result_out_of_range};
    }
    value = read;
    return {first + used, std::errc()};
}

#endif

} // namespace coopdash
