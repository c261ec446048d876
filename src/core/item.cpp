/*
 * Reads the nesting level that repeated "--->" marks encode in a description: "--->--->-" has
 * depth 2 and caption "-", so it is a separator.
 */
#include "core/item.h"

int MenuDepth(std::wstring_view desc) {
    int depth = 0;
    // Each match proves those four characters exist, so the next start is at most the text's
    // length and substr does not throw.
    while (desc.substr(static_cast<std::size_t>(depth) * kDepthPrefix.size(), kDepthPrefix.size()) ==
           kDepthPrefix)
        ++depth;
    return depth;
}

std::wstring_view MenuCaption(std::wstring_view desc) {
    return desc.substr(static_cast<std::size_t>(MenuDepth(desc)) * kDepthPrefix.size());
}

bool IsSeparator(std::wstring_view desc) { return MenuCaption(desc) == kSeparatorDesc; }
