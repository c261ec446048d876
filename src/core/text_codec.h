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
    // Appends the text's bytes; false when any character would not survive the code page.
    virtual bool EncodeAppend(std::wstring_view text, std::string& out) const = 0;
    // Replaces out with the decoded bytes.
    virtual void DecodeInto(std::string_view bytes, std::wstring& out) const = 0;

    bool Encode(std::wstring_view text, std::string& out) const {
        out.clear();
        return EncodeAppend(text, out);
    }
    std::wstring Decode(std::string_view bytes) const {
        std::wstring out;
        DecodeInto(bytes, out);
        return out;
    }
};

// ISO 8859-1: the code page of native builds, which have no system one.
class Latin1Codec final : public AnsiCodec {
public:
    bool EncodeAppend(std::wstring_view text, std::string& out) const override;
    void DecodeInto(std::string_view bytes, std::wstring& out) const override;
};

void AppendUtf8(std::wstring_view text, std::string& out);
void DecodeUtf8Into(std::string_view bytes, std::wstring& out);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A file that starts with the UTF-8 byte-order mark is UTF-8, any other ANSI.
std::wstring DecodeSettingsBytes(std::string_view bytes, const AnsiCodec& ansi);
// ANSI when every character survives it, otherwise UTF-8 with the byte-order mark.
std::string EncodeSettingsText(std::wstring_view text, const AnsiCodec& ansi);
