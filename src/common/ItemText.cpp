#include "common/ItemText.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/Numbers.h"

#include <algorithm>
#include <cstring>

namespace gf {

void ItemLine::Separate() {
    if (!first_) line_ += ',';
    first_ = false;
}

namespace {

// '"', CR and LF: the bytes a quoted text cannot hold as they are. All three lie below '#', so
// one test passes over every other byte; they are below 0x40 and so never trail bytes of a
// CP932 character.
bool Unquotable(char c) { return static_cast<unsigned char>(c) <= '"' && (c == '"' || c == '\r' || c == '\n'); }

}  // namespace

ItemLine& ItemLine::Text(std::string_view t) {
    static const std::string fullWidthQuote = Utf8ToCp932("＂");
    const char* const end = t.data() + t.size();
    const char* p = t.data();
    while (p != end && !Unquotable(*p)) ++p;
    if (p == end) {
        // The common case: the text as it is between the quotes, added in one step.
        const std::size_t at = line_.size(), comma = first_ ? 0 : 1;
        line_.resize(at + comma + t.size() + 2);
        char* to = line_.data() + at;
        if (comma) *to++ = ',';
        *to++ = '"';
        if (!t.empty()) std::memcpy(to, t.data(), t.size());
        to[t.size()] = '"';
        first_ = false;
        return *this;
    }
    Separate();
    line_ += '"';
    // The bytes between the unquotable ones are copied as runs.
    const char* run = t.data();
    for (; p != end; ++p) {
        const char c = *p;
        if (!Unquotable(c)) continue;
        line_.append(run, static_cast<std::size_t>(p - run));
        if (c == '"') line_ += fullWidthQuote;
        run = p + 1;
    }
    line_.append(run, static_cast<std::size_t>(end - run));
    line_ += '"';
    return *this;
}

ItemLine& ItemLine::Value(const std::optional<std::string>& t) { return t ? Text(*t) : Empty(); }

ItemLine& ItemLine::Integer(long long v) {
    Separate();
    line_ += std::to_string(v);
    return *this;
}

ItemLine& ItemLine::Single(float v) {
    Separate();
    AppendSingle(line_, v);
    return *this;
}

ItemLine& ItemLine::Double(double v) {
    Separate();
    line_ += FormatDouble(v);
    return *this;
}

ItemLine& ItemLine::Bare(std::string_view t) {
    Separate();
    line_ += t;
    return *this;
}

ItemLine& ItemLine::Empty() {
    Separate();
    return *this;
}

std::vector<std::string> ReadItems(std::string_view s) { return ReadItems(s, false); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool EndsItem(char c) { return c == ',' || IsLineEnd(c); }

}  // namespace

ItemReader::ItemReader(std::string_view content, bool skipBlankLines)
    : s_(content), skipBlankLines_(skipBlankLines), tail_(content.size()) {
    // From `tail_` on only line ends and blanks remain; found once, so a long run of empty
    // lines is read in linear time.
    auto blank = [&](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; };
    while (tail_ > 0 && blank(s_[tail_ - 1])) --tail_;
}

bool ItemReader::Next(std::string& item) {
    std::string_view view;
    if (!Next(view)) return false;
    item.assign(view);
    return true;
}

bool ItemReader::Next(std::string_view& item) {
    if (emptyNext_) {
        emptyNext_ = false;
        item = {};
        return true;
    }
    // Worked on a local copy of the position, stored back on every return.
    const char* const s = s_.data();
    const std::size_t n = s_.size();
    std::size_t i = i_;
    auto skipEol = [&] {
        if (i < n && s[i] == '\r') ++i;
        if (i < n && s[i] == '\n') ++i;
    };
    while (i < n) {
        while (i < n && IsBlank(s[i])) ++i;
        if (i >= n) break;
        if (IsLineEnd(s[i])) {
            // An empty line: an empty item, unless only line ends follow.
            if (i >= tail_) {
                i = n;
                break;
            }
            if (skipBlankLines_) {
                while (IsLineEnd(s[i]) || IsBlank(s[i])) ++i;  // stops before `tail_`
                continue;
            }
            skipEol();
            item = {};
            i_ = i;
            return true;
        }
        if (s[i] == '"') {
            const std::size_t close = std::min(s_.find('"', i + 1), n);
            item = s_.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
            while (i < n && !EndsItem(s[i])) ++i;  // text after the closing quote is ignored
        } else {
            const std::size_t b = i;
            while (i < n && !EndsItem(s[i])) ++i;
            std::size_t e = i;
            while (e > b && IsBlank(s[e - 1])) --e;
            item = s_.substr(b, e - b);
        }
        if (i < n && s[i] == ',') {
            ++i;
            // A comma at the end of a line leaves an empty last item on that line.
            std::size_t k = i;
            while (k < n && IsBlank(s[k])) ++k;
            if (k >= n || IsLineEnd(s[k])) {
                emptyNext_ = true;
                i = k;
                skipEol();
            }
        } else {
            skipEol();
        }
        i_ = i;
        return true;
    }
    i_ = i;
    return false;
}

std::vector<std::string> ReadItems(std::string_view s, bool skipBlankLines) {
    std::vector<std::string> items;
    // Every item ends at a comma, a line end or the end of the text.
    items.reserve(static_cast<std::size_t>(std::count(s.begin(), s.end(), ',') + std::count(s.begin(), s.end(), '\n')) + 1);
    ItemReader reader(s, skipBlankLines);
    std::string item;
    while (reader.Next(item)) items.push_back(item);
    return items;
}

ReadResult<std::vector<std::string>> ReadItemFile(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return bytes.Error();
    return ReadItems(*bytes);
}

std::vector<std::string_view> SplitLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t b = 0;
    while (b < s.size()) {
        std::size_t e = s.find('\n', b);
        if (e == std::string_view::npos) {
            lines.push_back(s.substr(b));
            break;
        }
        std::size_t end = (e > b && s[e - 1] == '\r') ? e - 1 : e;
        lines.push_back(s.substr(b, end - b));
        b = e + 1;
    }
    return lines;
}

}  // namespace gf
