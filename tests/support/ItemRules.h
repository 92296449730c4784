#pragma once
// The item rules of the item text files written out plainly, one step at a time with no
// shortcut, for tests that check the readers' quicker paths against them: items are separated
// by commas and line ends; a quoted item keeps its inner text (text after the closing quote up
// to the item's end is dropped), an unquoted one is trimmed of blanks; an empty line is an empty
// item (or nothing, when blank lines are skipped) unless only line ends and blanks follow; a
// comma ending a line leaves an empty item after it.
#include "common/ItemText.h"
#include "common/Numbers.h"

#include <cstdint>
#include <cstring>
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


// Reads `content` item by item as views (Next), and again taking plain decimals with their
// values where they are (NextPlainDecimal, else Next): both must give the items of the rules,
// and each value taken must be DecimalValue's of its item, bit for bit. The first difference
// found, or "".
inline std::string CheckItemViews(std::string_view content, bool skipBlankLines) {
    const std::vector<std::string> want = ItemsByRules(content, skipBlankLines);
    std::vector<std::string> views, withValues;
    ItemReader a(content, skipBlankLines), b(content, skipBlankLines);
    std::string_view item;
    while (a.Next(item)) views.emplace_back(item);
    for (;;) {
        double value = 0;
        if (b.NextPlainDecimal(item, value)) {
            double expected = 0;
            if (!DecimalValue(item, expected) || std::memcmp(&value, &expected, sizeof value) != 0)
                return "plain decimal " + std::string(item);
        } else if (!b.Next(item)) {
            break;
        }
        withValues.emplace_back(item);
    }
    if (views != want) return "items read as views differ from the items of the rules";
    if (withValues != want) return "items read with their values differ from the items of the rules";
    return "";
}

// Reads `content` with the reader's bulk reads (short decimals, short wholes, quoted texts; up
// to `n` at a time, their put declining every `decline`-th value) and one general item after
// each round, against a second reader taking every item with Next: each value taken must be
// DecimalValue of the item Next gives there (whole for the wholes), each text that item, and
// both readers must end together. The first difference found, or "".
inline std::string CheckBulkReads(std::string_view content, bool skipBlankLines, std::size_t n, std::size_t decline) {
    ItemReader bulk(content, skipBlankLines), plain(content, skipBlankLines);
    std::string_view item;
    std::size_t offered = 0;
    auto declines = [&] { return decline != 0 && ++offered % decline == 0; };
    std::string fault;
    auto expectItem = [&](const char* what) {
        if (!plain.Next(item)) fault = std::string(what) + " past the last item";
        return fault.empty();
    };
    for (int round = 0;; ++round) {
        std::size_t took = 0, given = 0;
        switch (round % 3) {
            case 0:
                took = bulk.TakeShortDecimals(n, [&](double v) {
                    if (declines()) return false;
                    ++given;
                    double want = 0;
                    if (expectItem("decimal") && (!DecimalValue(item, want) || std::memcmp(&v, &want, sizeof v) != 0))
                        fault = "decimal " + std::string(item);
                    return true;
                });
                break;
            case 1:
                took = bulk.TakeShortWholes(n, [&](std::int64_t v) {
                    if (declines()) return false;
                    ++given;
                    double want = 0;
                    if (expectItem("whole") && (!DecimalValue(item, want) || want != static_cast<double>(v)))
                        fault = "whole " + std::string(item);
                    return true;
                });
                break;
            default:
                given = took = bulk.TakeQuotedTexts(n, [&](std::string_view t) {
                    if (expectItem("text") && (t != item || t.data() != item.data()))
                        fault = "text " + std::string(t) + " for " + std::string(item);
                });
                break;
        }
        if (!fault.empty()) return fault;
        if (took != given || took > n) return "count taken " + std::to_string(took) + " of " + std::to_string(given);
        std::string_view a, b;
        const bool more = bulk.Next(a);
        if (more != plain.Next(b) || a != b) return "general item after the bulk reads: " + std::string(a) + " / " + std::string(b);
        if (!more) return "";
    }
}

}  // namespace gf::test
