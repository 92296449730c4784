#pragma once
// The item rules of the item text files written out plainly, one step at a time with no
// shortcut, for tests that check the readers' quicker paths against them: items are separated
// by commas and line ends; a quoted item keeps its inner text (text after the closing quote up
// to the item's end is dropped), an unquoted one is trimmed of blanks; an empty line is an empty
// item (or nothing, when blank lines are skipped) unless only line ends and blanks follow; a
// comma ending a line leaves an empty item after it.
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

}  // namespace gf::test
