#pragma once
// The one way page text is written: line by line, with the page's own markup taken only from
// string literals in the source and every other text escaped for where it stands. Pages are
// UTF-8 (as their heads declare), lines end in CR LF.
#include <cstddef>
#include <string>
#include <string_view>

namespace gf {

// A piece of the page's own markup. Only a literal fixed in the source makes one, so no text
// of a record, the code table or a setting can pass as markup.
class Markup {
public:
    template <std::size_t N>
    consteval Markup(const char (&literal)[N]) : text_(literal, N - 1) {}
    constexpr std::string_view str() const { return text_; }

private:
    std::string_view text_;
};

class HtmlLines {
public:
    // Starts a new line with `blanks` leading blanks (the open line is ended first).
    HtmlLines& Line(int blanks = 0);
    // Ends the open line and adds an empty one.
    HtmlLines& EmptyLine();

    // The page's own markup.
    HtmlLines& Mark(Markup markup);
    // A text node or an attribute value, UTF-8: & < > " ' escaped, control characters left out.
    HtmlLines& Text(std::string_view utf8);
    // The same for CP932 bytes from a record or the code table (a byte sequence CP932 lacks
    // shows as U+FFFD).
    HtmlLines& RecordText(std::string_view cp932);
    // An address inside an attribute: written (escaped) only when it is empty or an absolute
    // http or https address of the characters IsSafeAddress allows; otherwise nothing.
    HtmlLines& Address(std::string_view url);
    // A value inside a quoted script string: only the characters IsScriptSafe allows are written.
    HtmlLines& ScriptText(std::string_view text);

    // The lines written so far, the open line ended.
    std::string Content() const;

private:
    void EndLine();
    std::string text_;
    bool open_ = false;
};

// Text with & < > " ' as entities and control characters left out.
std::string EscapeHtml(std::string_view utf8);

// An absolute address "http://" or "https://" followed by at least one character, each a
// letter, digit or one of - . _ ~ / ? # [ ] @ ! $ & * + , ; = : %  (no quotes, blanks, < >,
// backslash or parentheses).
bool IsSafeAddress(std::string_view url);
// Characters that stay what they are in a quoted script string, whatever quote it uses, and in
// an address built by a script: letters, digits and - . _ ~ / : @ ? = # +
bool IsScriptSafe(char c);

}  // namespace gf
