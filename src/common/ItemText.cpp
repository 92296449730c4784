#include "common/ItemText.h"

#include "common/Cp932.h"
#include "common/Numbers.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace gf {

void ItemLine::Separate() {
    if (!first_) line_ += ',';
    first_ = false;
}

ItemLine& ItemLine::Text(std::string_view t) {
    static const std::string fullWidthQuote = Utf8ToCp932("＂");
    Separate();
    line_ += '"';
    // '"', CR and LF are below 0x40 and so never trail bytes of a CP932 character.
    for (char c : t) {
        if (c == '"')
            line_ += fullWidthQuote;
        else if (c != '\r' && c != '\n')
            line_ += c;
    }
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
    line_ += FormatSingle(v);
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

std::vector<std::string> ReadItems(std::string_view s, bool skipBlankLines) {
    std::vector<std::string> items;
    std::size_t i = 0, n = s.size();
    auto isEol = [&](std::size_t k) { return s[k] == '\r' || s[k] == '\n'; };
    auto skipEol = [&] {
        if (i < n && s[i] == '\r') ++i;
        if (i < n && s[i] == '\n') ++i;
    };
    // From `tail` on only line ends and blanks remain; found once, so a long run of empty lines
    // is read in linear time.
    std::size_t tail = n;
    while (tail > 0 && (isEol(tail - 1) || s[tail - 1] == ' ' || s[tail - 1] == '\t')) --tail;
    while (i < n) {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= n) break;
        if (isEol(i)) {
            // An empty line: an empty item, unless only line ends follow.
            if (i >= tail) break;
            if (skipBlankLines) {
                while (isEol(i) || s[i] == ' ' || s[i] == '\t') ++i;  // stops before `tail`
                continue;
            }
            items.emplace_back();
            skipEol();
            continue;
        }
        std::string item;
        if (s[i] == '"') {
            std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) close = n;
            item.assign(s.substr(i + 1, close - i - 1));
            i = close < n ? close + 1 : n;
            while (i < n && s[i] != ',' && !isEol(i)) ++i;  // text after the closing quote is ignored
        } else {
            std::size_t b = i;
            while (i < n && s[i] != ',' && !isEol(i)) ++i;
            std::size_t e = i;
            while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
            item.assign(s.substr(b, e - b));
        }
        items.push_back(std::move(item));
        if (i < n && s[i] == ',') {
            ++i;
            // A comma at the end of a line leaves an empty last item on that line.
            std::size_t k = i;
            while (k < n && (s[k] == ' ' || s[k] == '\t')) ++k;
            if (k >= n || isEol(k)) {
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

std::vector<std::string> ReadItemFile(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    return bytes ? ReadItems(*bytes) : std::vector<std::string>{};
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

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void PutBytes(const std::filesystem::path& path, std::string_view bytes, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) throw std::runtime_error("cannot open " + path.string() + " for writing");
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw std::runtime_error("cannot write " + path.string());
    if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot close " + path.string());
}
}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, got);
    if (std::ferror(f.get())) return std::nullopt;
    return out;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) { PutBytes(path, bytes, "wb"); }
void AppendFileBytes(const std::filesystem::path& path, std::string_view bytes) { PutBytes(path, bytes, "ab"); }

}  // namespace gf
