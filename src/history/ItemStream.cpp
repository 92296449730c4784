#include "history/ItemStream.h"

#include "common/ItemText.h"

namespace gf {

std::optional<ItemStream> ItemStream::Open(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return ItemStream(ReadItems(*bytes));
}

}  // namespace gf
