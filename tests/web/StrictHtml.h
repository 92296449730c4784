#pragma once
// A strict reading of page markup: every element closed, in order; void elements (meta, link,
// img, br, ...) without an end tag; script text raw up to its end tag; comments and the doctype
// passed over; every "&" an entity; and, for a whole page, one root element with nothing but
// blanks around it. Small on purpose: it checks the form the pages' markup takes, not all of HTML.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace gf::test {

enum class HtmlKind { Page, Fragment };

// The first fault of `text` with its line number, or "" when it reads well.
inline std::string StrictHtmlFault(std::string_view text, HtmlKind kind = HtmlKind::Page) {
    constexpr std::array<std::string_view, 13> kVoid = {"area", "base", "br",   "col",   "embed", "hr", "img",
                                                        "input", "link", "meta", "source", "track", "wbr"};
    const auto npos = std::string_view::npos;
    auto fault = [&](std::size_t at, const std::string& what) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        return "line " + std::to_string(line) + ": " + what;
    };
    // "&name;" or "&#123;" at `at`.
    auto entity = [&](std::size_t at) {
        std::size_t p = at + 1;
        if (p < text.size() && text[p] == '#') ++p;
        const std::size_t start = p;
        while (p < text.size() && std::isalnum(static_cast<unsigned char>(text[p]))) ++p;
        return p > start && p < text.size() && text[p] == ';';
    };
    std::vector<std::string> open;
    int roots = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        const std::string_view between = text.substr(i, lt == npos ? npos : lt - i);
        if (open.empty() && kind == HtmlKind::Page && between.find_first_not_of(" \t\r\n") != npos)
            return fault(i, "text outside the root element");
        for (std::size_t a = between.find('&'); a != npos; a = between.find('&', a + 1))
            if (!entity(i + a)) return fault(i + a, "an \"&\" that starts no entity");
        if (lt == npos) break;
        const std::string_view rest = text.substr(lt);
        if (rest.starts_with("<!--")) {
            const std::size_t end = text.find("-->", lt + 4);
            if (end == npos) return fault(lt, "a comment not ended");
            i = end + 3;
            continue;
        }
        if (rest.starts_with("<!DOCTYPE ") || rest.starts_with("<!doctype ")) {
            if (kind == HtmlKind::Fragment || roots > 0 || text.substr(0, lt).find_first_not_of(" \t\r\n") != npos)
                return fault(lt, "a doctype that does not start the page");
            i = text.find('>', lt) == npos ? text.size() : text.find('>', lt) + 1;
            continue;
        }
        std::size_t p = lt + 1;
        const bool closing = p < text.size() && text[p] == '/';
        p += closing;
        std::string name;
        while (p < text.size() && std::isalnum(static_cast<unsigned char>(text[p])))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[p++])));
        if (name.empty()) return fault(lt, "a \"<\" that starts no tag");
        // The tag's end, past quoted attribute values; their "&"s are entities too.
        char quote = 0;
        for (; p < text.size(); ++p) {
            const char c = text[p];
            if (quote) {
                if (c == quote) quote = 0;
                else if (c == '&' && !entity(p)) return fault(p, "an \"&\" that starts no entity in <" + name + ">");
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<') {
                return fault(p, "a \"<\" inside the tag <" + name + ">");
            } else if (c == '>') {
                break;
            }
        }
        if (p >= text.size()) return fault(lt, "the tag <" + name + "> is not ended");
        const bool selfClosed = text[p - 1] == '/';
        i = p + 1;
        if (closing) {
            if (open.empty() || open.back() != name)
                return fault(lt, "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">"));
            open.pop_back();
            continue;
        }
        if (open.empty() && kind == HtmlKind::Page && ++roots > 1) return fault(lt, "a second root element <" + name + ">");
        const bool isVoid = std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end();
        if (isVoid) continue;
        if (selfClosed) return fault(lt, "<" + name + "/> is not a void element");
        open.push_back(name);
        if (name == "script") {
            const std::size_t end = text.find("</script>", i);
            if (end == npos) return fault(lt, "<script> is not closed");
            i = end;
        }
    }
    if (!open.empty()) return fault(text.size(), "<" + open.back() + "> is not closed at the end");
    if (kind == HtmlKind::Page && roots == 0) return fault(0, "no root element");
    return {};
}

}  // namespace gf::test
