#include "common/ItemText.h"

#include "common/Cp932.h"
#include "common/Numbers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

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

std::optional<std::string_view> ReadFileInto(const std::filesystem::path& path, std::string& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Sized by the file, read in as few calls as it takes; a file that grows meanwhile is read on.
    struct stat st;
    std::size_t want = 65536, size = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        size = static_cast<std::size_t>(st.st_size);
        want = size + 1;
    }
    if (buffer.size() < want) buffer.resize(want);
    std::size_t got = 0;
    for (;;) {
        if (got == buffer.size()) buffer.resize(buffer.size() * 2);
        const std::size_t asked = buffer.size() - got;
        const ssize_t n = ::read(fd, buffer.data() + got, asked);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            // A read of a file that stops short of what was asked has met its end: when that
            // is the size the file had, no further read is needed to see it.
            if (size > 0 && got == size && static_cast<std::size_t>(n) < asked) break;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return std::string_view(buffer.data(), got);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::string out;
    const auto bytes = ReadFileInto(path, out);
    if (!bytes) return std::nullopt;
    out.resize(bytes->size());
    return out;
}

void AppendFileBytes(const std::filesystem::path& path, std::string_view bytes) { PutBytes(path, bytes, "ab"); }

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    WriteFileParts(path, std::span<const std::string_view>(&bytes, 1));
}

// Over the old bytes in place, then cut to the new length: emptying the file first would make
// some file systems (ext4) flush it at its close and wait for its earlier writes when it is
// emptied again, and deleting it would free its blocks, costs every rewritten file of a run
// would pay. Only a regular file is written: a link at the name is not followed, a pipe not
// waited on. A file already there is opened without asking to create it, which spares the
// folder's lock.
void WriteFileParts(const std::filesystem::path& path, std::span<const std::string_view> parts) {
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kFlags | O_CREAT, 0666);
    if (fd < 0) {
        // ELOOP: a link at the name; ENXIO: a pipe no program reads.
        const std::string cause = errno == ELOOP || errno == ENXIO ? "not a regular file" : std::strerror(errno);
        throw std::runtime_error("cannot open " + path.string() + " for writing: " + cause);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("cannot open " + path.string() + " for writing: not a regular file");
    }
    // Parts that lie one after another in memory go as one piece.
    std::vector<iovec> pieces;
    std::size_t total = 0;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        total += part.size();
        if (!pieces.empty() && static_cast<const char*>(pieces.back().iov_base) + pieces.back().iov_len == part.data())
            pieces.back().iov_len += part.size();
        else
            pieces.push_back({const_cast<char*>(part.data()), part.size()});
    }
    errno = 0;
    bool ok = WritePieces(fd, pieces);
    if (ok && static_cast<std::uintmax_t>(st.st_size) > total) ok = ::ftruncate(fd, static_cast<off_t>(total)) == 0;
    int cause = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (!ok)
        throw std::runtime_error("cannot write " + path.string() + ": " +
                                 (cause != 0 ? std::strerror(cause) : "nothing more could be written"));
}

bool WritePieces(int fd, std::span<const iovec> pieces) {
    std::size_t i = 0, done = 0;  // piece i, `done` of its bytes written
    std::array<iovec, IOV_MAX> batch;
    while (i < pieces.size()) {
        std::size_t count = 0;
        for (std::size_t k = i; k < pieces.size() && count < batch.size(); ++k) batch[count++] = pieces[k];
        batch[0].iov_base = static_cast<char*>(batch[0].iov_base) + done;
        batch[0].iov_len -= done;
        const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t rest = pieces[i].iov_len - done;
            if (left < rest) {
                done += left;
                break;
            }
            left -= rest;
            ++i;
            done = 0;
        }
    }
    return true;
}

}  // namespace gf
