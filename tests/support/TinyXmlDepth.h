#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <tinyxml.h>

// The depth of the deepest element TinyXML builds from a zero-terminated text (its elements stay linked when the
// parse fails), walked without recursion so that a deep tree cannot exhaust the stack of the check itself.
inline int TinyXmlDepth(const char* text)
{
    TiXmlDocument document;
    document.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending { { &document, 0 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = node->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}
