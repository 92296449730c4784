#pragma once
// Item text files: lines of items separated by ",", texts in double quotes, numbers bare,
// CR LF line ends, CP932.
#include "common/FileIo.h"
#include "common/Numbers.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// One line of items. Texts are CP932 bytes.
class ItemLine {
public:
    // Room for a line of common length from the start, so that it is not moved as it grows.
    ItemLine() { line_.reserve(96); }

    // A quoted text. There is no escape: an ASCII '"' is written as the full-width one,
    // CR and LF are dropped, so no item can break the line.
    ItemLine& Text(std::string_view cp932);
    // A looked-up value: nothing between the commas when it was not found.
    ItemLine& Value(const std::optional<std::string>& cp932);
    ItemLine& Integer(long long value);
    ItemLine& Single(float value);
    ItemLine& Double(double value);
    // An item written as it stands (already formatted, never quoted).
    ItemLine& Bare(std::string_view text);
    // An empty value: nothing between the commas.
    ItemLine& Empty();

    // The items joined by "," with CR LF at the end.
    std::string Line() const {
        std::string line;
        line.reserve(line_.size() + 2);
        line += line_;
        line += "\r\n";
        return line;
    }
    // The same added to `out`, and the line emptied for the next one (its buffer kept), for
    // writers that make thousands of lines.
    void MoveLineTo(std::string& out) {
        out += line_;
        out += "\r\n";
        line_.clear();
        first_ = true;
    }

private:
    void Separate();
    std::string line_;
    bool first_ = true;
};

// The items of a text one at a time, read exactly as ReadItems reads them, for readers that
// take a file's items in order without holding them all.
class ItemReader {
public:
    explicit ItemReader(std::string_view content, bool skipBlankLines = false);
    // The next item into `item`; false when there is none.
    bool Next(std::string& item);
    // The same item as a view into the content (no copy), valid while the content is.
    bool Next(std::string_view& item);

    // Reads up to n quoted texts with their usual end (a comma that more of its line follows,
    // or CR LF); each text, as Next gives it, is given to put, which takes it. Reading stops
    // before the first item of another form (which Next then takes). The count taken.
    template <class Put>
    [[gnu::always_inline]] std::size_t TakeQuotedTexts(std::size_t n, Put put) {
        if constexpr (std::endian::native != std::endian::little) return 0;
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        if (emptyNext_) return 0;
        const char* p = s_.data() + i_;
        const char* const end = s_.data() + s_.size();
        std::size_t taken = 0;
        for (; taken < n && end - p >= 11 && *p == '"'; ++taken) {
            // The closing quote, eight bytes at a time while the item's end (two bytes after
            // the quote) is within the text.
            const char* close = nullptr;
            for (const char* w = p + 1; end - w >= 10; w += 8) {
                std::uint64_t word;
                std::memcpy(&word, w, 8);
                const std::uint64_t x = word ^ (kOnes * '"');  // 0 where a quote is
                // The lowest flagged byte is the first zero byte.
                const std::uint64_t zero = (x - kOnes) & ~x & (kOnes * 0x80);
                if (zero != 0) {
                    close = w + std::countr_zero(zero) / 8;
                    break;
                }
            }
            if (close == nullptr || end - close < 3) break;
            const char* const next = AfterShortEnd(close + 1);
            if (next == nullptr) break;
            put(std::string_view(p + 1, static_cast<std::size_t>(close - p - 1)));
            p = next;
        }
        i_ = static_cast<std::size_t>(p - s_.data());
        return taken;
    }

private:
    // Where the next item starts after the usual end of a quoted text at `at`: a comma that
    // more of its line follows (a byte above the blank), or CR LF; null for any other end. Two
    // bytes from `at` are read.
    [[gnu::always_inline]] static const char* AfterShortEnd(const char* at) {
        if (at[0] == ',' && static_cast<unsigned char>(at[1]) > ' ') return at + 1;
        if (at[0] == '\r' && at[1] == '\n') return at + 2;
        return nullptr;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    bool skipBlankLines_;
    std::size_t tail_;        // only line ends and blanks from here on
    bool emptyNext_ = false;  // a comma ended a line: an empty item follows
};

// Reads items the way the system reads its item files: items are separated by commas and
// line ends; a quoted item keeps its inner text exactly (blanks included), an unquoted one is
// trimmed; a trailing empty line gives no item.
std::vector<std::string> ReadItems(std::string_view content);
// The same, but an empty (or blank) line gives no item at all.
std::vector<std::string> ReadItems(std::string_view content, bool skipBlankLines);
// The items of a whole file, or why it could not be read.
ReadResult<std::vector<std::string>> ReadItemFile(const std::filesystem::path& path);

// Splits content into lines at CR LF (or a lone LF); no line for a trailing line end.
std::vector<std::string_view> SplitLines(std::string_view content);

}  // namespace gf
