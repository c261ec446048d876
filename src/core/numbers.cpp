/*
 * Converts text to numbers and numbers back to text, with no shared state. Private templates do
 * the lenient reading once for wide text and bytes, Unit mapping each character to a wide one, and
 * the public overloads only select the character type. LeadingIntOf settles short whole numbers
 * itself and passes the rest to LeadingNumberOf, whose result Saturate brings into 32 bits. The
 * lenient readers give 0 when they find no number, while ParseWholeStrict reports failure through
 * its return value.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Bytes are read as Latin-1 characters: unsigned, so no byte above 0x7F passes for a digit.
wchar_t Unit(char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); }
wchar_t Unit(wchar_t c) { return c; }

// Line breaks are not blanks here: text that starts with CR or LF reads as 0.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
// ASCII digits only, which is why LeadingNumberOf can narrow an accepted character to char without
// loss.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The -1 for a character that is no hexadecimal digit is what ends the loop in ReadHexOf.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Converting a double outside the target's range is undefined in C++, so NaN and both limits are
// handled before the cast. The infinities LeadingNumberOf returns on overflow end up at the limits
// too.
std::int32_t Saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

template <class Char>
double LeadingNumberOf(std::basic_string_view<Char> text) {
    auto at = [&](std::size_t k) { return Unit(text[k]); };
    std::size_t i = 0;
    while (i < text.size() && IsBlank(at(i))) ++i;
    // Collect the longest prefix that is a decimal number, as ASCII for from_chars.
    std::string number;
    if (i < text.size() && (at(i) == L'+' || at(i) == L'-')) {
        // A plus is skipped but not copied, because from_chars rejects a leading plus.
        if (at(i) == L'-') number += '-';
        ++i;
    }
    bool digits = false;
    while (i < text.size() && IsDigit(at(i))) {
        number += static_cast<char>(at(i++));
        digits = true;
    }
    // The fraction is gathered separately and accepted only if a digit stands on at least one side
    // of the point: "5." and ".5" are numbers, "." alone is not.
    if (i < text.size() && at(i) == L'.') {
        std::string fraction = ".";
        std::size_t j = i + 1;
        while (j < text.size() && IsDigit(at(j))) fraction += static_cast<char>(at(j++));
        if (fraction.size() > 1 || digits) {
            number += fraction;
            digits = digits || fraction.size() > 1;
            i = j;
        }
    }
    if (!digits) return 0.0;
    // The exponent counts only when at least one digit follows it. In "3em" or "3e+" the number
    // ends before the "e" and reads as 3.
    if (i < text.size() && (at(i) == L'e' || at(i) == L'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (at(j) == L'+' || at(j) == L'-')) exponent += static_cast<char>(at(j++));
        if (j < text.size() && IsDigit(at(j))) {
            while (j < text.size() && IsDigit(at(j))) exponent += static_cast<char>(at(j++));
            number += exponent;
        }
    }
    double value = 0.0;
    const char* first = number.data();
    // "-.5" becomes "-0.5" and ".5" becomes "0.5". Inserting can move the string's buffer, so
    // first is fetched again each time.
    if (*first == '-' && number.size() > 1 && number[1] == '.') {
        // from_chars wants a digit before the point.
        number.insert(1, "0");
        first = number.data();
    } else if (*first == '.') {
        number.insert(0, "0");
        first = number.data();
    }
    auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Overflow saturates; underflow reads as zero.
        bool negative = number[0] == '-';
        bool tiny = number.find("e-") != std::string::npos;
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return 0.0;
    return value;
}

template <class Char>
std::int32_t LeadingIntOf(std::basic_string_view<Char> text) {
    auto at = [&](std::size_t k) { return Unit(text[k]); };
    // Plain short integers, by far the most common, need no floating point.
    std::size_t i = 0;
    // Blanks are not skipped on this path; " 12" finds no digit here and is read by
    // LeadingNumberOf below, which does skip them.
    bool negative = false;
    if (i < text.size() && (at(i) == L'-' || at(i) == L'+')) negative = at(i++) == L'-';
    std::size_t digits = 0;
    std::int64_t v = 0;
    // Nine digits are at most 999999999, which fits 32 bits with either sign. A tenth digit makes
    // plain false, so longer numbers take the saturating path.
    while (i < text.size() && IsDigit(at(i)) && digits < 9) {
        v = v * 10 + (at(i++) - L'0');
        ++digits;
    }
    // A point or an "e" may change the value, as in "2.5" (rounds to 2), "3.5" (rounds to 4) or
    // "1e3" (1000), so such text goes the slow way. Any other character simply ends the number:
    // "12px" is 12.
    bool plain =
        digits > 0 && (i == text.size() || !(IsDigit(at(i)) || at(i) == L'.' || at(i) == L'e' || at(i) == L'E'));
    if (plain) return static_cast<std::int32_t>(negative ? -v : v);
    // nearbyint under the default rounding mode rounds halves to even.
    return Saturate(std::nearbyint(LeadingNumberOf(text)));
}

template <class Char>
std::int32_t ReadHexOf(std::basic_string_view<Char> text) {
    auto at = [&](std::size_t k) { return Unit(text[k]); };
    std::size_t i = 0;
    while (i < text.size() && IsBlank(at(i))) ++i;
    // Unsigned, so that shifting bits out at the top is well defined; "FFFFFFFF" becomes -1 in the
    // final cast.
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        int d = HexDigit(at(i));
        if (d < 0) break;
        // More than eight digits keep the low 32 bits.
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

double LeadingNumber(std::wstring_view text) { return LeadingNumberOf(text); }
double LeadingNumber(std::string_view text) { return LeadingNumberOf(text); }
std::int32_t LeadingInt(std::wstring_view text) { return LeadingIntOf(text); }
std::int32_t LeadingInt(std::string_view text) { return LeadingIntOf(text); }
std::int32_t ReadHex(std::wstring_view text) { return ReadHexOf(text); }
std::int32_t ReadHex(std::string_view text) { return ReadHexOf(text); }

// On false, value is left as it was, so the caller decides what to use instead.
bool ParseWholeStrict(std::wstring_view text, std::int32_t& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::wstring_view t = text.substr(b, e - b);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) negative = t[i++] == L'-';
    // Rejects empty or blank text and a sign without digits.
    if (i == t.size()) return false;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return false;
        v = v * 10 + (t[i] - L'0');
        // Stopping here keeps v from overflowing however many digits follow. The bound is one
        // above the positive limit so that "-2147483648" still passes; without its minus, the same
        // number is turned down by the check after the sign is applied.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// Expects low <= high; otherwise the result may lie outside one of the limits.
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

std::wstring FormatDecimal(std::int64_t value) {
    // The longest result, the smallest 64-bit value, takes 19 digits and a sign. Digits are
    // produced from the last to the first, so the buffer is filled from its end.
    wchar_t buffer[24];
    wchar_t* end = buffer + 24;
    wchar_t* p = end;
    // Negate as unsigned so the smallest value does not overflow.
    std::uint64_t u = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        *--p = static_cast<wchar_t>(L'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (value < 0) *--p = L'-';
    return std::wstring(p, end);
}

std::wstring FormatHex(std::int32_t value) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    auto u = static_cast<std::uint32_t>(value);
    // The loop below would give an empty text for 0.
    if (u == 0) return L"0";
    std::wstring out;
    while (u != 0) {
        // Takes the lowest four bits each time and puts their digit in front: 26 gives "A", then
        // "1A". Working unsigned makes the shift bring in zeros, so negative values end after
        // eight digits.
        out.insert(out.begin(), kDigits[u & 0xF]);
        u >>= 4;
    }
    return out;
}

std::wstring FormatShortFloat(float value) {
    char buffer[64];
    // Fixed notation keeps exponents out of the text, and to_chars writes a point whatever the
    // locale.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return L"0";
    std::string s(buffer, ptr);
    // Drops only the zero before the point: "0.5" becomes ".5" and "-0.5" becomes "-.5", while "0"
    // and "10.5" do not match and stay whole.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return std::wstring(s.begin(), s.end());
}
