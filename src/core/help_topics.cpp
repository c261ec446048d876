#include "core/help_topics.h"

namespace {

// tools/help_check.py reads this table to make sure every page named here exists.
constexpr HelpTopic kTopics[] = {
    {0, L"index.html"},
    {150, L"item-editor.html"},
    {152, L"clipboard-editor.html"},
    {154, L"options.html"},
};

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

std::wstring HelpPagePath(int topic, bool english) {
    std::wstring_view page = kTopics[0].page;
    for (const auto& t : kTopics) {
        if (t.topic == topic) {
            page = t.page;
            break;
        }
    }
    std::wstring path = english ? L"help\\en\\" : L"help\\de\\";
    path += page;
    return path;
}
