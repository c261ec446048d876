#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Leading-number reading: blanks skipped, optional sign, stops at the first
// character that cannot continue the number; no number reads as 0.
// Each reader also takes bytes, read as the characters they are (Latin-1), so a value from a
// line of a file needs no wide copy.
double LeadingNumber(std::wstring_view text);
double LeadingNumber(std::string_view text);
// LeadingNumber rounded to the nearest integer (halves to even), saturated to 32 bits.
std::int32_t LeadingInt(std::wstring_view text);
std::int32_t LeadingInt(std::string_view text);
// Leading hexadecimal digits; 8 digits with the top bit set give a negative value.
std::int32_t ReadHex(std::wstring_view text);
std::int32_t ReadHex(std::string_view text);
// The whole text (surrounding blanks allowed) as a decimal integer; false when it is not one.
bool ParseWholeStrict(std::wstring_view text, std::int32_t& value);

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high);

// "-12", "0", "345": no sign for non-negative values, no leading zeros.
std::wstring FormatDecimal(std::int64_t value);
// Upper-case digits, no prefix, no leading zeros; negatives as 8-digit two's complement.
std::wstring FormatHex(std::int32_t value);
// Shortest decimal form with "." and no digit before the point below 1 (".5", "2").
std::wstring FormatShortFloat(float value);
