/*
 * Checks how a help topic number becomes a page path. HelpPagePath joins a language folder and a
 * page, and HelpTopics supplies the table of pages, whose entries must be unique and hold bare
 * file names.
 */
#include "core/help_topics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(HelpPagePath, DialogTopicsOpenTheirOwnPageInTheInterfaceLanguage) {
    const struct {
        int topic;
        bool english;
        const wchar_t* path;
    } cases[] = {
        {0, true, L"help\\en\\index.html"},
        {0, false, L"help\\de\\index.html"},
        {150, true, L"help\\en\\item-editor.html"},
        {150, false, L"help\\de\\item-editor.html"},
        {152, true, L"help\\en\\clipboard-editor.html"},
        {152, false, L"help\\de\\clipboard-editor.html"},
        {154, true, L"help\\en\\options.html"},
        {154, false, L"help\\de\\options.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPagePath(c.topic, c.english), c.path) << "topic " << c.topic << (c.english ? " en" : " de");
}

TEST(HelpPagePath, UnknownTopicsFallBackToTheIndex) {
    // Neighbours of the real topics, negative numbers and a very large one: a topic must match
    // exactly, so neither 151 nor -154 may reach a dialog's page.
    for (int topic : {1, 149, 151, 153, 155, -1, -154, 1 << 30}) {
        EXPECT_EQ(HelpPagePath(topic, true), L"help\\en\\index.html") << topic;
        EXPECT_EQ(HelpPagePath(topic, false), L"help\\de\\index.html") << topic;
    }
}

TEST(HelpTopics, EachTopicHasItsOwnPage) {
    std::set<int> topics;
    std::set<std::wstring_view> pages;
    for (const auto& t : HelpTopics()) {
        // A set's insert reports false for a value it already holds, which reveals a duplicate.
        EXPECT_TRUE(topics.insert(t.topic).second) << "topic listed twice: " << t.topic;
        EXPECT_TRUE(pages.insert(t.page).second) << "page listed twice";
        EXPECT_TRUE(t.page.ends_with(L".html"));
        // A separator here would break the path, since the language folder is put in front.
        EXPECT_EQ(t.page.find_first_of(L"\\/"), std::wstring_view::npos) << "a page is a bare file name";
    }
    EXPECT_TRUE(topics.contains(0));
}

}  // namespace
