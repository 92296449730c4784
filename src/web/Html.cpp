/*
 * Gathers a page in one string, with a flag that tells whether the last line still lacks its line
 * break. Writing calls mark the line as open and return the object, so they can be chained; the
 * break comes only when another line starts, or in the copy that Content returns. Texts and
 * addresses share one escaping routine, while script values are filtered character by character.
 */
#include "web/Html.h"

#include "common/Cp932.h"

namespace gf {

namespace {

// The bytes written otherwise than as they are: the five escaped ones, and control characters,
// left out (a line break or other control character would change the page's lines).
bool Special(char c) {
    // Where char is signed, a UTF-8 byte such as 0xE4 is negative and would pass the test for
    // control characters, so Japanese text would be dropped without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    // The bytes between special ones are added as runs.
    const char* run = utf8.data();
    const char* const end = run + utf8.size();
    for (const char* p = run; p != end; ++p) {
        const char c = *p;
        if (!Special(c)) continue;
        out.append(run, static_cast<std::size_t>(p - run));
        // The next run starts behind the special byte, so a control character, which has no case
        // below, vanishes. For a<b the output grows by a, then &lt;, then b after the loop.
        run = p + 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: break;
        }
    }
    out.append(run, static_cast<std::size_t>(end - run));
}

}  // namespace

std::string EscapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscaped(out, utf8);
    return out;
}

bool IsSafeAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) rest = url.substr(8);
    else if (url.starts_with("http://")) rest = url.substr(7);
    else return false;
    if (rest.empty()) return false;
    constexpr std::string_view allowed = "-._~/?#[]@!$&*+,;=:%";
    for (char c : rest) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // One character outside the list refuses the whole address, whereas ScriptText leaves out
        // just that character.
        if (!alnum && allowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool IsScriptSafe(char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || std::string_view("-._~/:@?=#+").find(c) != std::string_view::npos;
}

void HtmlLines::EndLine() {
    if (open_) text_ += "\r\n";
    open_ = false;
}

HtmlLines& HtmlLines::Line(int blanks) {
    EndLine();
    // A negative count is taken as 0, since the cast would turn it into a huge length.
    text_.append(static_cast<std::size_t>(blanks > 0 ? blanks : 0), ' ');
    open_ = true;
    return *this;
}

HtmlLines& HtmlLines::EmptyLine() {
    EndLine();
    text_ += "\r\n";
    return *this;
}

HtmlLines& HtmlLines::Mark(Markup markup) {
    open_ = true;
    text_ += markup.str();
    return *this;
}

HtmlLines& HtmlLines::Text(std::string_view utf8) {
    open_ = true;
    AppendEscaped(text_, utf8);
    return *this;
}

HtmlLines& HtmlLines::RecordText(std::string_view cp932) { return Text(Cp932ToUtf8Lossy(cp932)); }

HtmlLines& HtmlLines::Address(std::string_view url) {
    open_ = true;
    if (url.empty() || IsSafeAddress(url)) AppendEscaped(text_, url);
    return *this;
}

HtmlLines& HtmlLines::ScriptText(std::string_view text) {
    open_ = true;
    for (char c : text)
        if (IsScriptSafe(c)) text_ += c;
    return *this;
}

std::string HtmlLines::Content() const {
    // The closing break goes into the copy, so writing can continue on the same line afterwards.
    std::string all = text_;
    if (open_) all += "\r\n";
    return all;
}

}  // namespace gf
