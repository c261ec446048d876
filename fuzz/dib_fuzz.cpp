// Feeds arbitrary bytes to the bitmap readers (24-bit and with alpha): they must never read
// outside the bytes they are given, and a picture they accept must come back unchanged through
// the writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/dib_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first four bytes choose the size the caller expects; the rest is the file.
    if (size < 4) return 0;
    const int width = data[0] | data[1] << 8;
    const int height = data[2] | data[3] << 8;
    const std::string_view file(reinterpret_cast<const char*>(data + 4), size - 4);
    const DibFault argbFault = CheckArgbDibFile(file, width, height);
    const auto argb = DecodeArgbDibFile(file, width, height);
    Check(argb.has_value() == (argbFault == DibFault::Fine));
    if (argb) {
        Check(argb->width == width && argb->height == height);
        Check(argb->pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (const std::uint32_t p : argb->pixels)
            Check(((p >> 16) & 0xFF) <= p >> 24 && ((p >> 8) & 0xFF) <= p >> 24 && (p & 0xFF) <= p >> 24);
        const auto back = DecodeArgbDibFile(EncodeArgbDibFile(*argb), width, height);
        Check(back && back->pixels == argb->pixels);
    }
    const DibFault fault = CheckDibFile(file, width, height);
    const auto picture = DecodeDibFile(file, width, height);
    Check(picture.has_value() == (fault == DibFault::Fine));
    if (!picture) return 0;
    Check(picture->width == width && picture->height == height);
    Check(picture->pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto again = DecodeDibFile(EncodeDibFile(*picture), width, height);
    Check(again && *again == *picture);
    return 0;
}
