#include "run/CodeTable.h"

#include "common/FileIo.h"
#include "common/ItemText.h"

#include <stdexcept>

namespace gf {

ReadResult<void> CodeTable::Load(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file);
    LoadContent(bytes ? std::string_view(*bytes) : std::string_view());
    if (!bytes) return bytes.Error();
    return {};
}

namespace {

// Why the content's rows are not what its lines say, "" when they are: every line up to the last
// one that is not blank must hold exactly eight items, and read line by line the items must be
// those the stream gives (a quote left open carries items across a line end).
std::string CheckRows(std::string_view content, const std::vector<std::string>& streamItems) {
    std::vector<std::string_view> lines = SplitLines(content);
    auto blank = [](std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    if (lines.empty()) return "行がありません";

    std::size_t badLines = 0, firstBad = 0, item = 0;
    std::string firstWhat;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::vector<std::string> items = ReadItems(lines[n]);
        std::string what;
        if (items.size() != CodeTable::ColumnCount) {
            what = "の項目が 8 でなく " + std::to_string(items.size()) + " です";
        } else {
            for (std::size_t c = 0; c < items.size() && what.empty(); ++c)
                if (item + c >= streamItems.size() || streamItems[item + c] != items[c])
                    what = "に閉じていない引用符があります";
        }
        item += items.empty() ? 1 : items.size();  // the stream reads an empty line as one empty item
        if (what.empty()) continue;
        if (badLines++ == 0) {
            firstBad = n + 1;
            firstWhat = std::move(what);
        }
    }
    if (badLines == 0) return "";
    return std::to_string(firstBad) + " 行目" + firstWhat + "（形の乱れた行 " + std::to_string(badLines) +
           " 行。最初の乱れから後の行はすべてずれて読まれます）";
}

}  // namespace

void CodeTable::LoadContent(std::string_view content) {
    rows_.clear();
    last_.clear();
    // One stream of items, eight to a row; a short last row keeps its missing columns empty.
    const std::vector<std::string> items = ReadItems(content);
    problem_ = CheckRows(content, items);
    for (std::size_t i = 0; i < items.size(); i += ColumnCount) {
        Row row;
        for (std::size_t c = 0; c < ColumnCount && i + c < items.size(); ++c) row[c] = items[i + c];
        last_[{row[0], row[1]}] = rows_.size();
        rows_.push_back(std::move(row));
    }
}

std::optional<std::string> CodeTable::LookUp(std::string_view kind, std::string_view code, int column) const {
    auto it = last_.find({std::string(kind), std::string(code)});
    if (it == last_.end()) return std::nullopt;
    if (column < 0 || column >= ColumnCount)
        throw std::out_of_range("code table column " + std::to_string(column) + " outside 0..7");
    return rows_[it->second][static_cast<std::size_t>(column)];
}

}  // namespace gf
