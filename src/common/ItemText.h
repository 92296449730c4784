#pragma once
// Item text files: lines of items separated by ",", texts in double quotes, numbers bare,
// CR LF line ends, CP932.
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

private:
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
// Whole file; a missing file gives no items.
std::vector<std::string> ReadItemFile(const std::filesystem::path& path);

// Splits content into lines at CR LF (or a lone LF); no line for a trailing line end.
std::vector<std::string_view> SplitLines(std::string_view content);

// Whole-file helpers. ReadFileBytes gives nullopt for a missing or unreadable file.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
// The same bytes read into `buffer`, which only grows: a buffer kept for many files is neither
// allocated nor zero-filled again for each. The view is of `buffer`'s first bytes.
std::optional<std::string_view> ReadFileInto(const std::filesystem::path& path, std::string& buffer);
// Writes (replace) or appends bytes; throws std::runtime_error naming the file on failure.
// WriteFileBytes leaves the file holding exactly `bytes`, written over the old ones in place.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
void AppendFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace gf
