#pragma once

// The words and numbers of a scenario script's lines.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace coopdash {

// How the scenario driver reads the text of a script: lines of bounded length, words separated
// by blanks, and the two forms of number a script may write.

// The longest line a script may hold, in bytes, not counting its line end.
inline constexpr std::size_t kMaxScriptLine = std::size_t{1} << 20;

enum class LineRead {
    Line,    // a line was read
    End,     // the script has ended
    TooLong, // the line runs past kMaxScriptLine; the stream is left within it
    Failed,  // the stream could not be read
};

// Reads one line into `line`, without its '\n' or a '\r' before it. Never holds more than
// kMaxScriptLine + 1 bytes, however long the line is.
LineRead readScriptLine(std::istream& in, std::string& line);

// The words of a line (split at spaces, tabs and other ASCII white space), as views into it.
// Reuses the vector's storage.
void splitWords(std::string_view line, std::vector<std::string_view>& words);

enum class NumberRead { Ok, Malformed, OutOfRange };

// A decimal as a script writes it: an optional sign, then digits with an optional fraction
// ("-3", "+0.5", ".25", "7."); no exponent, no hex, no inf or nan. Any length is read without
// recursion. Magnitudes beyond a float's (3.4e38) are out of range, since every number the
// driver takes ends up in a float or a frame count; ones too small for a double read as 0.
NumberRead parseDecimal(std::string_view word, double& value);
// A whole number: an optional sign, then digits, within long long.
NumberRead parseWhole(std::string_view word, long long& value);

// A word in single quotes as a message shows it: at most 40 bytes of it (then "..."), control
// bytes as '?'.
std::string quoted(std::string_view word);

} // namespace coopdash
