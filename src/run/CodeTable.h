#pragma once
// The code table: display texts for the code values of the records (venue names and their
// romanised forms, weekday, grade, race type, age condition, track, going, weather, sex).
// Loaded from JRACODE/CodeTable.csv, a CP932 item file read as one stream of items, eight
// items per row whatever the line ends say. Texts are CP932 bytes.
#include "common/FileIo.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf {

class CodeTable {
public:
    static constexpr int ColumnCount = 8;
    using Row = std::array<std::string, ColumnCount>;

    // Loads the file, replacing what the table held. Every row of the file is kept. A file that
    // is missing or cannot be read gives an empty table, and the read's failure.
    ReadResult<void> Load(const std::filesystem::path& file);
    // Fills the table from file content.
    void LoadContent(std::string_view content);

    // Column `column` of the last row whose kind and code equal the arguments (exact bytes,
    // blanks count); nullopt when no row matches. A column outside 0..7 throws
    // std::out_of_range, but only when a row matches.
    std::optional<std::string> LookUp(std::string_view kind, std::string_view code, int column) const;
    // The name of a venue (kind "2001", column 4); nullopt when the table does not know the code.
    std::optional<std::string> VenueName(std::string_view venueCode) const { return LookUp("2001", venueCode, 4); }

    const std::vector<Row>& Rows() const { return rows_; }

    // What is wrong with the loaded content, "" when nothing: no row at all, or lines that do
    // not hold exactly eight items (a blank line, a missing or extra item, a quote left open
    // across a line end), which shift every later row. Names the first such line and the count.
    const std::string& Problem() const { return problem_; }

private:
    std::vector<Row> rows_;
    std::string problem_;
    // (kind, code) -> index of the last row holding them.
    std::map<std::pair<std::string, std::string>, std::size_t> last_;
};

// The results window's lookup: the text of that column of the last matching row, or nullopt
// (written as nothing between commas; read as "" where a text is needed).
inline std::optional<std::string> LookUpCodeTable(const CodeTable& table, std::string_view kind,
                                                  std::string_view code, int column) {
    return table.LookUp(kind, code, column);
}

}  // namespace gf
