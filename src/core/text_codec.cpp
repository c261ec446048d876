/*
 * Converts settings text between a file's bytes and wide strings. Reading picks the encoding from
 * a byte-order mark or, without one, from a strict UTF-8 check, and then decodes; writing tries
 * the ANSI codec and turns to UTF-8 with a mark when a character is lost or the bytes would be
 * detected as something else. The detection and the fallback rest on the same check, which is what
 * makes written text read back alike. ASCII text takes block-wise shortcuts on the way in, and the
 * code serves both 2-byte and 4-byte wchar_t.
 */
#include "core/text_codec.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QIKO_HAVE_SSE2 1
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Where wchar_t has 2 bytes, a code point from 0x10000 on becomes a surrogate pair: 0x1F600 less
// 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00. A
// 4-byte wchar_t takes it whole.
void AppendCodePoint(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(cp);
}

// Expects a code point up to 0x10FFFF that is no surrogate; the caller below replaces others
// first. Each byte after the lead carries six bits: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A settings file is almost all ASCII: eight bytes at a time find where it ends.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

}  // namespace

// The block loops stop in front of a block that holds a non-ASCII byte without saying where it is;
// the byte loop at the end finds the exact place. With 70 bytes and the first such byte at 66, the
// 64-byte step passes, no 8-byte step fits, and the last loop goes from 64 to 66.
std::size_t AsciiPrefixLength(std::string_view bytes) {
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#ifdef QIKO_HAVE_SSE2
    // Sixty-four bytes a step: the or of four blocks has its high bit set by any non-ASCII byte.
    for (; i + 64 <= n; i += 64) {
        const auto* q = reinterpret_cast<const __m128i*>(p + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                         _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        // Copied because p + i need not be aligned for a 64-bit read. The mask tests the top bit
        // of each byte, so the byte order does not matter.
        std::memcpy(&word, p + i, sizeof word);
        if (word & kHighBits) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

std::size_t AsciiPrefixLength(std::wstring_view text) {
    const wchar_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Or-ing a block and testing once lets the compiler vectorise the scan.
    for (; i + 16 <= n; i += 16) {
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 16; ++k) bits |= static_cast<std::uint32_t>(p[i + k]);
        // The or is below 0x80 exactly when all sixteen characters are, since a larger one has bit
        // 7 or a higher bit set.
        if (bits >= 0x80) break;
    }
    while (i < n && static_cast<std::uint32_t>(p[i]) < 0x80) ++i;
    return i;
}

#ifdef QIKO_HAVE_SSE2
namespace {

// The bytes of block (the low 8 of it when only 8 are wanted) as characters at dst.
template <int Bytes>
inline void WidenBlock(__m128i block, wchar_t* dst) {
    // Interleaving with zero bytes turns each byte into a little-endian 16-bit unit, and a second
    // interleaving into a 32-bit one. Exactly Bytes characters are written, so dst needs room for
    // that many.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(block, zero);
    auto* out = reinterpret_cast<__m128i*>(dst);
    if constexpr (sizeof(wchar_t) == 2) {
        _mm_storeu_si128(out, low);
        if constexpr (Bytes == 16) _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(block, zero));
    } else {
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
        if constexpr (Bytes == 16) {
            const __m128i high = _mm_unpackhi_epi8(block, zero);
            _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
        }
    }
}

}  // namespace
#endif

void WidenAscii(const char* src, std::size_t n, wchar_t* dst) {
    // Read as unsigned, so a byte from 0x80 on widens to its own value and not to a negative one;
    // Latin1Codec::DecodeInto relies on this.
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    std::size_t i = 0;
#ifdef QIKO_HAVE_SSE2
    // Sixteen bytes a step, then eight; what is left, as eight ending with the text, over
    // characters already written with the same. Most texts are shorter than sixteen.
    if (n >= 8) {
        for (; i + 16 <= n; i += 16)
            WidenBlock<16>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), dst + i);
        if (i + 8 <= n) {
            WidenBlock<8>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)), dst + i);
            i += 8;
        }
        // For n = 13 the 8-byte step fills characters 0 to 7, and this block fills 5 to 12,
        // writing 5 to 7 again with the same values. The test for n >= 8 keeps n - 8 from starting
        // before the text.
        if (i < n) WidenBlock<8>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + n - 8)), dst + n - 8);
        return;
    }
#endif
    for (; i < n; ++i) dst[i] = static_cast<wchar_t>(bytes[i]);
}

void WidenAsciiAppend(std::string_view ascii, std::wstring& out) {
    const std::size_t at = out.size();
    out.resize(at + ascii.size());
    WidenAscii(ascii.data(), ascii.size(), out.data() + at);
}

// Nothing is checked here: a character above 0xFF would lose its upper bits, so the caller must
// know that the text is ASCII.
void NarrowAsciiAppend(std::wstring_view ascii, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + ascii.size());
    char* dst = out.data() + at;
    for (std::size_t i = 0; i < ascii.size(); ++i) dst[i] = static_cast<char>(ascii[i]);
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    AppendUtf8(text, out);
    return out;
}

void AppendUtf8(std::wstring_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Reverses the split in AppendCodePoint: 0xD83D and 0xDE00 give 0x10000 +
                    // 0xF400 + 0x200 = 0x1F600. The extra ++i skips the low half, which would
                    // otherwise be read again as an unpaired surrogate.
                    AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
        }
        // Surrogates still here have no partner. Replacing them keeps the output well-formed, so
        // that IsNonAsciiUtf8 accepts it.
        if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
        AppendUtf8(out, c);
    }
}

std::wstring FromUtf8(std::string_view bytes) {
    std::wstring out;
    DecodeUtf8Into(bytes, out);
    return out;
}

void DecodeUtf8Into(std::string_view bytes, std::wstring& out) {
    out.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out += static_cast<wchar_t>(b0);
            ++i;
            continue;
        }
        // The number of continuation bytes by the lead byte. 0x80 to 0xBF cannot begin a
        // character, and 0xC0 and 0xC1 could only begin overlong forms, so they give -1. Bytes
        // from 0xF5 on fall into the 0xE0 case here and are rejected by the next line.
        int extra = b0 >= 0xF0 && b0 <= 0xF4 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : -1;
        if (b0 >= 0xF5) extra = -1;
        char32_t cp = extra == 3 ? (b0 & 0x07) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x1F);
        bool ok = extra > 0;
        std::size_t j = i + 1;
        for (int k = 0; ok && k < extra; ++k, ++j) {
            if (j >= bytes.size()) { ok = false; break; }
            auto b = static_cast<unsigned char>(bytes[j]);
            if ((b & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (ok) {
            char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (cp < minimum || IsSurrogate(cp) || cp > 0x10FFFF) ok = false;
        }
        if (!ok) {
            out += static_cast<wchar_t>(kReplacement);
            // Only the lead byte is given up, and the bytes after it are judged anew: E2 82 41
            // yields two replacement characters and then "A", so a broken sequence never swallows
            // the valid text behind it.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
}

// All characters are appended even when one does not fit, cut to its low byte; on false the caller
// must discard what was added. The or of all characters exceeds 0xFF exactly when one of them
// does, which spares a test for each.
bool Latin1Codec::EncodeAppend(std::wstring_view text, std::string& out) const {
    std::size_t at = out.size();
    out.resize(at + text.size());
    char* dst = out.data() + at;
    const wchar_t* src = text.data();
    std::uint32_t high = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto u = static_cast<std::uint32_t>(src[i]);
        high |= u;
        dst[i] = static_cast<char>(u);
    }
    return high <= 0xFF;
}

void Latin1Codec::DecodeInto(std::string_view bytes, std::wstring& out) const {
    out.clear();
    WidenAsciiAppend(bytes, out);  // every byte is its own character
}

bool IsNonAsciiUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // For pure ASCII the loop below does not run and the result is false.
    std::size_t i = AsciiPrefixLength(bytes);
    bool nonAscii = false;
    while (i < n) {
        const unsigned b0 = p[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        // The same limits as the decoder: no overlong forms, no surrogates, nothing past U+10FFFF.
        unsigned lo = 0x80, hi = 0xBF;
        int extra;
        if (b0 >= 0xC2 && b0 <= 0xDF) extra = 1;
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2;
            // The limits on the second byte do the decoder's checks without computing the value:
            // E0 9F BF would be 0x7FF, which fits two bytes; ED A0 would start the surrogates; F0
            // 8F would stay below 0x10000; F4 90 would pass 0x10FFFF.
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // n - i counts the lead byte too, so it must exceed the number of continuation bytes.
        if (n - i <= static_cast<std::size_t>(extra)) return false;  // truncated at the end
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return nonAscii;
}

void DecodeUtf16Into(std::string_view bytes, bool bigEndian, std::wstring& out) {
    out.clear();
    // Each unit adds at most one character and an odd last byte one more, so the loop does not
    // have to grow out.
    out.reserve(bytes.size() / 2 + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char32_t {
        const unsigned a = p[2 * k], b = p[2 * k + 1];
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t low = unit(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        // An unpaired high surrogate uses up only its own unit; the unit after it is read on its
        // own in the next round.
        out += static_cast<wchar_t>(IsSurrogate(u) ? kReplacement : u);
    }
    if (bytes.size() % 2 != 0) out += static_cast<wchar_t>(kReplacement);
}

// The mark is cut from the caller's view because the decoders would keep it as a character, U+FEFF
// in the text. Pure ASCII without a mark is reported as Ansi.
SettingsEncoding DetectSettingsEncoding(std::string_view& bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
        return SettingsEncoding::Utf8;
    }
    if (bytes.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
        bytes.remove_prefix(kUtf16LeBom.size());
        return SettingsEncoding::Utf16Le;
    }
    if (bytes.substr(0, kUtf16BeBom.size()) == kUtf16BeBom) {
        bytes.remove_prefix(kUtf16BeBom.size());
        return SettingsEncoding::Utf16Be;
    }
    // Random ANSI text is almost never well-formed UTF-8 by accident, so this reads
    // files saved as UTF-8 without a mark and leaves older ANSI files alone.
    return IsNonAsciiUtf8(bytes) ? SettingsEncoding::Utf8 : SettingsEncoding::Ansi;
}

void DecodeAsInto(std::string_view bytes, SettingsEncoding encoding, const AnsiCodec& ansi, std::wstring& out) {
    switch (encoding) {
        case SettingsEncoding::Utf16Le:
            DecodeUtf16Into(bytes, false, out);
            return;
        case SettingsEncoding::Utf16Be:
            DecodeUtf16Into(bytes, true, out);
            return;
        case SettingsEncoding::Utf8:
        case SettingsEncoding::Ansi:
            if (AsciiPrefixLength(bytes) == bytes.size()) {
                // Every ANSI code page and UTF-8 read ASCII alike.
                out.clear();
                WidenAsciiAppend(bytes, out);
            } else if (encoding == SettingsEncoding::Utf8) {
                DecodeUtf8Into(bytes, out);
            } else {
                ansi.DecodeInto(bytes, out);
            }
            return;
    }
}

void DecodeSettingsBytesInto(std::string_view bytes, const AnsiCodec& ansi, std::wstring& out) {
    // Has to come before decoding, as it also moves the start of bytes past the mark.
    const SettingsEncoding encoding = DetectSettingsEncoding(bytes);
    DecodeAsInto(bytes, encoding, ansi, out);
}

std::wstring DecodeSettingsBytes(std::string_view bytes, const AnsiCodec& ansi) {
    std::wstring out;
    DecodeSettingsBytesInto(bytes, ansi, out);
    return out;
}

// In Latin-1 the two characters 0xC3 0xA9 are also the UTF-8 form of the single character 0xE9, so
// such text is refused here; a lone 0xE9 at the end is not well-formed UTF-8 and passes.
bool ReadsBackAsAnsi(std::string_view ansiBytes) {
    for (std::string_view mark : {kUtf8Bom, kUtf16LeBom, kUtf16BeBom})
        if (ansiBytes.substr(0, mark.size()) == mark) return false;
    return !IsNonAsciiUtf8(ansiBytes);
}

std::string EncodeSettingsText(std::wstring_view text, const AnsiCodec& ansi) {
    std::string out;
    if (ansi.Encode(text, out) && ReadsBackAsAnsi(out)) return out;
    // Replaces whatever the ANSI attempt left in out, possibly with characters lost. The mark
    // makes DetectSettingsEncoding choose UTF-8 before it looks at the content.
    out.assign(kUtf8Bom);
    out += ToUtf8(text);
    return out;
}
