#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text helpers every layer uses, with one set of rules for letter case and blanks.

// Latin-1 letters map the same whatever the C library's locale; beyond it the C library decides.
wchar_t UpperChar(wchar_t c);
wchar_t LowerChar(wchar_t c);

// Cuts before the first NUL, then trims blanks at both ends.
std::wstring TrimNul(std::wstring_view text);
// Blanks off both ends.
std::wstring TrimBlanks(std::wstring_view text);
std::wstring ToUpperText(std::wstring_view text);
std::wstring ToLowerText(std::wstring_view text);

// 1-based position of the last occurrence of part, 0 when none.
std::size_t FindLast(std::wstring_view text, std::wstring_view part);
// Text begins or ends with part (case-sensitive); an empty part always matches, so a caller for
// whom an empty part names nothing checks that itself.
bool BeginsOrEndsWith(std::wstring_view text, std::wstring_view part);
// Replaces every occurrence, left to right; an empty find changes nothing.
void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement);
// At least one lower-case and one upper-case letter.
bool IsMixedCase(std::wstring_view text);
void RemoveAmpersands(std::wstring& text);
std::wstring RepeatText(std::wstring_view text, int count);
// From the 1-based position to the next delimiter (or the end), trimmed; the position moves
// behind the delimiter and becomes 0 when it was 0 or lies beyond the end of a non-empty text.
std::wstring NextToken(std::size_t& position, std::wstring_view text, std::wstring_view delimiter);
// False only for "0".
bool TextToBool(std::wstring_view text);
// Case-insensitive containment.
bool ContainsText(std::wstring_view text, std::wstring_view part);
// Decimal text of the absolute value of a 16-bit number.
std::wstring NumberToText(std::int16_t number);

// The numbered name of a template: tmp$$$.bmp with 1 gives tmp$$$1.bmp.
std::wstring NumberedName(std::wstring_view templ, int number);

// Numbered file names: tmp$$$.bmp gives tmp$$$1.bmp, tmp$$$2.bmp, ... after being set. Its
// owner keeps the count; there is no program-wide one.
class NumberedNames {
public:
    NumberedNames() = default;
    explicit NumberedNames(std::wstring_view templ) : m_template(templ) {}
    // Remembers the template and starts counting again.
    void SetTemplate(std::wstring_view templ);
    std::wstring Next();

private:
    std::wstring m_template;
    int m_counter = 0;
};
