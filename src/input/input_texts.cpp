/*
 * Looks up a user-visible text by its identifier in a table of English and German pairs and
 * returns a view of a string literal, which stays valid as long as the program runs.
 */
#include "input/input_texts.h"

#include <array>

namespace {

struct Pair {
    std::wstring_view english;
    std::wstring_view german;
};

// Rows stand in the order of InputTextId. A missing last row would still compile, as a pair of
// empty views.
constexpr std::array<Pair, static_cast<std::size_t>(InputTextId::Count)> kTexts{{
    {L"Used by ", L"Belegt mit "},
    {L"Open ", L"\u00d6ffnen "},
    {L"Used by Windows or another program", L"Belegt von Windows oder einem anderen Programm"},
    {L"The text cannot be typed into \"", L"Der Text kann nicht in \""},
    {L"\": that program runs with higher rights than Zelvorant. The text is on the clipboard; paste it "
     L"there yourself.",
     L"\" eingegeben werden: Dieses Programm l\u00e4uft mit h\u00f6heren Rechten als Zelvorant. Der Text ist in "
     L"der Zwischenablage; f\u00fcgen Sie ihn dort selbst ein."},
}};

}  // namespace

std::wstring_view InputText(InputTextId id, bool english) {
    const Pair& p = kTexts[static_cast<std::size_t>(id)];
    return english ? p.english : p.german;
}
