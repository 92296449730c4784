#include "run/CodeTable.h"

#include "common/ItemText.h"

#include <stdexcept>

namespace gf {

bool CodeTable::Load(const std::filesystem::path& file) {
    auto bytes = ReadFileBytes(file);
    LoadContent(bytes ? std::string_view(*bytes) : std::string_view());
    return bytes.has_value();
}

void CodeTable::LoadContent(std::string_view content) {
    rows_.clear();
    last_.clear();
    // One stream of items, eight to a row; a short last row keeps its missing columns empty.
    const std::vector<std::string> items = ReadItems(content);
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
