/*
 * Reads INI text into values and changes one value in place, both on top of the same line
 * splitter. Lines sorts each line and keeps its byte offsets and views into the caller's text.
 * ParseIni copies what it needs out of those views, while WithIniValue uses the offsets to cut the
 * text and splice the new value in. The quoting done on writing is the inverse of OldQuotedValue,
 * so a written value reads back unchanged.
 */
#include "common/IniText.h"

namespace gf {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Three bytes at most, which is enough for the four hex digits an escape can hold; the caller has
// already refused surrogates. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// True when `s` is UTF-8 without control characters (tab allowed).
bool IsPlainUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
            ++i;
            continue;
        }
        // Number of continuation bytes the lead byte calls for; -1 for a stray continuation byte,
        // C0, C1 and F5 upwards.
        int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
        const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (c1 < low || c1 > high) return false;
        for (int k = 2; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// The value of a wholly quoted old-form value; nullopt when `v` is not one, and is then taken
// as written.
std::optional<std::string> OldQuotedValue(std::string_view v) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    std::string out;
    const std::string_view in = v.substr(1, v.size() - 2);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // An unescaped quote inside means the outer two are not a pair, as in "a" or "b", so the
        // value stays as written.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash just before the closing quote escapes nothing: "C:\" is no old-form value
        // and keeps its quotes.
        if (++i == in.size()) return std::nullopt;
        if (in[i] == '"' || in[i] == '\\') {
            out += in[i];
            continue;
        }
        if (in[i] != 'x') return std::nullopt;
        unsigned cp = 0;
        int digits = 0;
        // Takes as many hex digits as follow, up to four, so \x41 is U+0041 but \x41B is U+041B.
        // The index is left on the last digit for the outer loop to step past.
        for (; digits < 4 && i + 1 < in.size(); ++digits) {
            const char h = in[i + 1];
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) break;
            cp = cp * 16 + static_cast<unsigned>(d);
            ++i;
        }
        if (digits == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        AppendUtf8(out, cp);
    }
    return out;
}

enum class Kind { Blank, Comment, Section, Value, Unreadable };

// The views point into the text given to Lines, which must outlive them.
struct Line {
    std::size_t begin = 0, end = 0, next = 0;  // the line without its ending; the next line's start
    Kind kind = Kind::Blank;
    std::string_view name;   // section or key
    std::string_view value;  // trimmed, as written
};

// Splits `text` into lines (LF or CR LF) and sorts each.
std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    // The byte order mark is stepped over, not cut off: offsets still count from the start of the
    // text, so a rewrite keeps it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        Line l;
        l.begin = pos;
        const std::size_t nl = text.find('\n', pos);
        l.next = nl == std::string_view::npos ? text.size() : nl + 1;
        l.end = nl == std::string_view::npos ? text.size() : nl;
        if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
        pos = l.next;
        const std::string_view raw = text.substr(l.begin, l.end - l.begin);
        const std::string_view t = Trim(raw);
        // Tested before the line is sorted, so a comment with a bad byte is unreadable too.
        if (!IsPlainUtf8(raw)) {
            l.kind = Kind::Unreadable;
        } else if (t.empty()) {
            l.kind = Kind::Blank;
        } else if (t.front() == ';' || t.front() == '#') {
            l.kind = Kind::Comment;
        } else if (t.front() == '[') {
            l.name = Trim(t.substr(1, t.size() - 1 - (t.back() == ']')));
            // A header without its closing bracket is unreadable, so it starts no section and the
            // values below it still count to the section before.
            l.kind = t.size() > 1 && t.back() == ']' && !l.name.empty() ? Kind::Section : Kind::Unreadable;
        } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
            l.kind = Kind::Value;
            l.name = Trim(t.substr(0, eq));
            // Only the first equals sign divides: a=b=c is key a with value b=c.
            l.value = Trim(t.substr(eq + 1));
        } else {
            l.kind = Kind::Unreadable;
        }
        lines.push_back(l);
    }
    return lines;
}

// Ends an unterminated last line (a lone CR at the end is completed to CR LF).
void EndLine(std::string& text, const std::string& eol) {
    if (text.empty() || text.back() == '\n') return;
    text += text.back() == '\r' ? "\n" : eol;
}

}  // namespace

const std::string* IniText::Find(std::string_view section, std::string_view key) const {
    for (const IniValue& v : values)
        if (v.section == section && v.key == key) return &v.value;
    return nullptr;
}

IniText ParseIni(std::string_view text) {
    IniText ini;
    // Stays empty until the first header, so values above it are filed under an empty section
    // name.
    std::string_view section;
    int number = 0;
    for (const Line& l : Lines(text)) {
        ++number;
        if (l.kind == Kind::Section) section = l.name;
        if (l.kind == Kind::Unreadable) ini.unreadableLines.push_back(number);
        if (l.kind != Kind::Value) continue;
        std::optional<std::string> old = OldQuotedValue(l.value);
        ini.values.push_back({std::string(section), std::string(l.name), old ? *old : std::string(l.value), number});
    }
    return ini;
}

std::optional<std::string> WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                                        std::string_view value) {
    // Malformed UTF-8 is refused as well. The section and key are not checked here; the caller
    // must pass names that read back as the same names.
    if (!IsPlainUtf8(value)) return std::nullopt;
    // A value the reader would trim or unquote is written in the quoted form.
    std::string written(value);
    // A value of "x" with its quotes is written as "\"x\"", since the reader would otherwise drop
    // them. One like C:\dir needs no quoting and keeps its single backslash.
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || OldQuotedValue(value))) {
        written = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\') written += '\\';
            written += c;
        }
        written += '"';
    }
    const std::vector<Line> lines = Lines(text);
    // The first line decides for the whole file: its ending takes two bytes for CR LF and one for
    // LF.
    const std::string eol = !lines.empty() && lines.front().next > lines.front().end + 1 ? "\r\n" : "\n";

    std::string_view current;
    bool inSection = false;
    std::optional<std::size_t> insertAt;  // after the section's last value line, or its header
    for (const Line& l : lines) {
        if (l.kind == Kind::Section) {
            current = l.name;
            inSection = current == section;
            // When the section appears more than once, the key is looked for in each part, and a
            // missing key goes into the last one.
            if (inSection) insertAt = l.next;
            continue;
        }
        // Comments and blank lines do not move the insertion point, so those below the last value
        // stay below the added line.
        if (!inSection || l.kind != Kind::Value) continue;
        if (l.name == key) {
            // The value is a view into the text, so the pointer difference is its byte offset.
            // Blanks around it and the line ending are kept; an empty value gives the place just
            // after the equals sign.
            const std::size_t at = l.value.data() - text.data();
            return std::string(text.substr(0, at)) + written + std::string(text.substr(at + l.value.size()));
        }
        insertAt = l.next;
    }
    std::string out(text);
    const std::string line = std::string(key) + "=" + written + eol;
    if (insertAt) {
        std::string before(text.substr(0, *insertAt));
        // Matters when the insertion point is the end of a file whose last line is unterminated;
        // the new key would otherwise run on from that line.
        EndLine(before, eol);
        return before + line + std::string(text.substr(*insertAt));
    }
    EndLine(out, eol);
    // A blank line sets the new section apart, except in an empty text.
    if (!out.empty()) out += eol;
    return out + "[" + std::string(section) + "]" + eol + line;
}

}  // namespace gf
