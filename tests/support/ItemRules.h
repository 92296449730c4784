#pragma once
// The item rules of the item text files written out plainly, one step at a time with no
// shortcut, for tests that check the readers against them: items are separated
// by commas and line ends; a quoted item keeps its inner text (text after the closing quote up
// to the item's end is dropped), an unquoted one is trimmed of blanks; an empty line is an empty
// item (or nothing, when blank lines are skipped) unless only line ends and blanks follow; a
// comma ending a line leaves an empty item after it.
#include "common/ItemText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gf::test {

inline std::vector<std::string> ItemsByRules(std::string_view s, bool skipBlankLines) {
    const std::size_t n = s.size();
    auto blank = [&](std::size_t k) { return s[k] == ' ' || s[k] == '\t'; };
    auto eol = [&](std::size_t k) { return s[k] == '\r' || s[k] == '\n'; };
    std::size_t tail = n;
    while (tail > 0 && (blank(tail - 1) || eol(tail - 1))) --tail;
    std::vector<std::string> items;
    std::size_t i = 0;
    auto skipEol = [&] {
        if (i < n && s[i] == '\r') ++i;
        if (i < n && s[i] == '\n') ++i;
    };
    while (i < n) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        if (eol(i)) {
            if (i >= tail) break;
            if (skipBlankLines) {
                while (eol(i) || blank(i)) ++i;
                continue;
            }
            skipEol();
            items.emplace_back();
            continue;
        }
        if (s[i] == '"') {
            std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) close = n;
            items.emplace_back(s.substr(i + 1, close - i - 1));
            i = close < n ? close + 1 : n;
            while (i < n && s[i] != ',' && !eol(i)) ++i;
        } else {
            const std::size_t b = i;
            while (i < n && s[i] != ',' && !eol(i)) ++i;
            std::size_t e = i;
            while (e > b && blank(e - 1)) --e;
            items.emplace_back(s.substr(b, e - b));
        }
        if (i < n && s[i] == ',') {
            ++i;
            std::size_t k = i;
            while (k < n && blank(k)) ++k;
            if (k >= n || eol(k)) {
                items.emplace_back();
                i = k;
                skipEol();
            }
        } else {
            skipEol();
        }
    }
    return items;
}


// Reads `content` item by item as views (Next): they must be the items of the rules. The
// first difference found, or "".
inline std::string CheckItemViews(std::string_view content, bool skipBlankLines) {
    std::vector<std::string> views;
    ItemReader a(content, skipBlankLines);
    std::string_view item;
    while (a.Next(item)) views.emplace_back(item);
    if (views != ItemsByRules(content, skipBlankLines)) return "items read as views differ from the items of the rules";
    return "";
}

// Reads `content` with the reader's bulk read of quoted texts (up to `n` at a time) and one
// general item after each round, against a second reader taking every item with Next: each
// text taken must be the item Next gives there (the same bytes of the content), and both
// readers must end together. The first difference found, or "".
inline std::string CheckBulkReads(std::string_view content, bool skipBlankLines, std::size_t n) {
    ItemReader bulk(content, skipBlankLines), plain(content, skipBlankLines);
    std::string_view item;
    std::string fault;
    for (;;) {
        std::size_t given = 0;
        const std::size_t took = bulk.TakeQuotedTexts(n, [&](std::string_view t) {
            ++given;
            if (!plain.Next(item))
                fault = "text past the last item";
            else if (fault.empty() && (t != item || t.data() != item.data()))
                fault = "text " + std::string(t) + " for " + std::string(item);
        });
        if (!fault.empty()) return fault;
        if (took != given || took > n) return "count taken " + std::to_string(took) + " of " + std::to_string(given);
        std::string_view a, b;
        const bool more = bulk.Next(a);
        if (more != plain.Next(b) || a != b) return "general item after the bulk reads: " + std::string(a) + " / " + std::string(b);
        if (!more) return "";
    }
}

}  // namespace gf::test
