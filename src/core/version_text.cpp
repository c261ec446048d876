/*
 * Joins a product name and numbers into the version and build texts; the parameterless functions
 * pass in the constants of version.h.
 */
#include "core/version_text.h"

#include "core/numbers.h"
#include "version.h"

namespace {

std::wstring Padded(std::int32_t number, std::size_t digits) {
    std::wstring text = FormatDecimal(number);
    // Zeros only fill up and nothing is cut: 5 to two digits becomes "05", 123 stays "123".
    if (text.size() < digits) text.insert(0, digits - text.size(), L'0');
    return text;
}

}  // namespace

std::wstring VersionText(std::wstring_view product, std::int32_t major, std::int32_t minor) {
    return std::wstring(product) + L" V" + FormatDecimal(major) + L"." + Padded(minor, 2);
}

std::wstring BuildText(std::int32_t build) {
    return L"Build " + Padded(build, 3);
}

std::wstring ProgramVersionText() {
    return VersionText(QIKO_PRODUCT_NAME_W, QIKO_VERSION_MAJOR, QIKO_VERSION_MINOR);
}

std::wstring ProgramBuildText() {
    return BuildText(QIKO_VERSION_BUILD);
}
