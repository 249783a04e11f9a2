// Reading a script's lines, words and numbers.

#include "driver/ScriptWords.h"

#include "driver/DecimalChars.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace coopdash {

namespace {

constexpr std::size_t kQuotedLength = 40;

// A fixed ASCII set, so the locale has no say in where a word ends.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True for an empty text, which lets parseDecimal accept ".25" and "7."; callers rule out a number
// with no digits at all themselves.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips a leading sign; true for '-'. from_chars takes '-' but not '+'.
bool takeSign(std::string_view& text) {
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        text.remove_prefix(1);
    }
    return negative;
}

} // namespace

LineRead readScriptLine(std::istream& in, std::string& line) {
    line.clear();
    // The stream's buffer is read directly, a byte at a time from its buffered bytes: the
    // stream's own get() would check the stream's state around every byte.
    std::istream::sentry ready(in, true);
    // The sentry's true keeps leading blanks in the line. It fails once an earlier call has met
    // the end of the stream, which is how the script's end is reported after a last line without
    // '\n'.
    if (!ready) {
        return in.bad() ? LineRead::Failed : LineRead::End;
    }
    std::streambuf* bytes = in.rdbuf();
    bool any = false;
    bool tooLong = false;
    try {
        for (;;) {
            int c = bytes->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // Bytes already read still count as a line, so failbit is added only when there
                // were none.
                in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
                break;
            }
            any = true;
            if (c == '\n') {
                break;
            }
            // Tested before the byte is added, so the line may reach kMaxScriptLine + 1 bytes. The
            // extra one leaves room for the '\r' of a line of exactly the greatest length; the
            // last return turns away a line where that byte was something else.
            if (line.size() > kMaxScriptLine) {
                tooLong = true;
                break;
            }
            line.push_back(static_cast<char>(c));
        }
    } catch (...) {
        in.setstate(std::ios::badbit);
    }
    if (in.bad()) {
        return LineRead::Failed;
    }
    if (tooLong) {
        return LineRead::TooLong;
    }
    if (!any) {
        return LineRead::End;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line.size() > kMaxScriptLine ? LineRead::TooLong : LineRead::Line;
}

void splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) {
            ++i;
        }
        // Blanks at the end of the line leave i at start, and no empty word is added.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
}

NumberRead parseDecimal(std::string_view word, double& value) {
    std::string_view digits = word;
    bool negative = takeSign(digits);
    std::size_t dot = digits.find('.');
    std::string_view whole = digits.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : digits.substr(dot + 1);
    // A second sign, a second dot or an exponent fails here: "1.2.3" leaves "2.3" as its fraction,
    // and "1e5" is all whole part.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
        return NumberRead::Malformed;
    }
    double magnitude = 0;
    auto [end, error] = fromDecimalChars(digits.data(), digits.data() + digits.size(), magnitude);
    // The same error stands for too large and too small. The whole part tells them apart: "0."
    // with 400 zeros and a 1 reads as 0, while a 1 with 400 zeros is out of range.
    if (error == std::errc::result_out_of_range &&
        std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; })) {
        magnitude = 0; // below 1 and out of range: too small for a double
    } else if (error != std::errc() || end != digits.data() + digits.size()) {
        return NumberRead::OutOfRange;
    }
    if (magnitude > FLT_MAX) {
        return NumberRead::OutOfRange;
    }
    value = negative ? -magnitude : magnitude;
    return NumberRead::Ok;
}

NumberRead parseWhole(std::string_view word, long long& value) {
    std::string_view digits = word;
    takeSign(digits);
    if (digits.empty() || !allDigits(digits)) {
        return NumberRead::Malformed;
    }
    // Parse with the '-' kept, so that the most negative value fits.
    const char* first = word[0] == '+' ? word.data() + 1 : word.data();
    // Only digits are left after the sign, so the one way to fail is a value beyond long long.
    auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
    return error == std::errc() ? NumberRead::Ok : NumberRead::OutOfRange;
}

std::string quoted(std::string_view word) {
    std::string text = "'";
    for (char c : word.substr(0, kQuotedLength)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would show as '?'.
        text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return text + (word.size() > kQuotedLength ? "...'" : "'");
}

} // namespace coopdash
