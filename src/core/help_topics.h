#pragma once
#include <span>
#include <string>
#include <string_view>

// One help page beside the program and the topic number a dialog asks for it by.
struct HelpTopic {
    int topic;
    std::wstring_view page;  // file name, the same in every language folder
};

// Every topic that has a page of its own; topic 0 is the index (table of contents).
std::span<const HelpTopic> HelpTopics();

// The page of a topic relative to the program's folder, e.g. "help\en\options.html";
// a topic without a page of its own gives the index of that language.
std::wstring HelpPagePath(int topic, bool english);
