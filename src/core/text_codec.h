#pragma once
#include <bit>
#include <string>
#include <string_view>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QIKO_LINE_SCAN_SSE2 1
#endif

std::string ToUtf8(std::wstring_view text);
// Invalid sequences become U+FFFD.
std::wstring FromUtf8(std::string_view bytes);

// The length of the text's leading run of ASCII characters (below 0x80).
std::size_t AsciiPrefixLength(std::string_view bytes);
std::size_t AsciiPrefixLength(std::wstring_view text);
// Appends ASCII bytes as characters, and ASCII characters as bytes.
void WidenAsciiAppend(std::string_view ascii, std::wstring& out);
// The n ASCII bytes from src as characters at dst.
void WidenAscii(const char* src, std::size_t n, wchar_t* dst);
void NarrowAsciiAppend(std::wstring_view ascii, std::string& out);

// The system's 8-bit code page; like every Windows ANSI code page, it holds ASCII
// unchanged, so ASCII text needs no conversion either way.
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
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// True when the bytes are well-formed UTF-8 (as DecodeUtf8Into reads it) and hold
// at least one byte above 0x7F.
bool IsNonAsciiUtf8(std::string_view bytes);
// UTF-16 code units of either byte order; unpaired surrogates and an odd last
// byte become U+FFFD, so the text can always be written again as UTF-8.
void DecodeUtf16Into(std::string_view bytes, bool bigEndian, std::wstring& out);

enum class SettingsEncoding { Ansi, Utf8, Utf16Le, Utf16Be };
// The encoding of a settings file's bytes (see DecodeSettingsBytesInto); a byte-order
// mark is removed from bytes.
SettingsEncoding DetectSettingsEncoding(std::string_view& bytes);
// Replaces out with the bytes decoded as the given encoding (without a mark).
void DecodeAsInto(std::string_view bytes, SettingsEncoding encoding, const AnsiCodec& ansi, std::wstring& out);

// The one reading of a settings file's bytes: after a byte-order mark UTF-8,
// UTF-16 LE or UTF-16 BE; without one, UTF-8 when the bytes are well-formed
// UTF-8 with non-ASCII characters (what editors save today), else ANSI.
void DecodeSettingsBytesInto(std::string_view bytes, const AnsiCodec& ansi, std::wstring& out);
std::wstring DecodeSettingsBytes(std::string_view bytes, const AnsiCodec& ansi);
// True when ANSI bytes would be read back as ANSI: no byte-order mark and not
// mistakable for UTF-8.
bool ReadsBackAsAnsi(std::string_view ansiBytes);
// ANSI when every character survives it and the bytes read back as ANSI,
// otherwise UTF-8 with the byte-order mark.
std::string EncodeSettingsText(std::wstring_view text, const AnsiCodec& ansi);

// Past the line end at p (CR LF, CR or LF), if any.
inline const char* SkipLineEnd(const char* p, const char* end) {
    if (p == end) return p;
    return p + (*p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1);
}

// The first CR or LF from p on (end when none), for a line of ASCII bytes; null when a byte
// before it is past ASCII. Sixteen bytes a step: a line costs about the same however long it is.
inline const char* AsciiLineEnd(const char* p, const char* end) {
#ifdef QIKO_LINE_SCAN_SSE2
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (breaks != 0) {
            const unsigned before = (breaks & (0u - breaks)) - 1;  // the bits below the first break
            return (high & before) != 0 ? nullptr : p + std::countr_zero(breaks);
        }
        if (high != 0) return nullptr;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n') return p;
        if (static_cast<unsigned char>(*p) >= 0x80) return nullptr;
    }
    return end;
}

