#pragma once
#include <string>
#include <string_view>

std::string ToUtf8(std::wstring_view text);
// Invalid sequences become U+FFFD.
std::wstring FromUtf8(std::string_view bytes);

// The system's 8-bit code page.
class AnsiCodec {
public:
    virtual ~AnsiCodec() = default;
    // False when any character would not survive the code page.
    virtual bool Encode(std::wstring_view text, std::string& out) const = 0;
    virtual std::wstring Decode(std::string_view bytes) const = 0;
};

// ISO 8859-1: the code page of native builds, which have no system one.
class Latin1Codec final : public AnsiCodec {
public:
    bool Encode(std::wstring_view text, std::string& out) const override;
    std::wstring Decode(std::string_view bytes) const override;
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A file that starts with the UTF-8 byte-order mark is UTF-8, any other ANSI.
std::wstring DecodeSettingsBytes(std::string_view bytes, const AnsiCodec& ansi);
// ANSI when every character survives it, otherwise UTF-8 with the byte-order mark.
std::string EncodeSettingsText(std::wstring_view text, const AnsiCodec& ansi);
