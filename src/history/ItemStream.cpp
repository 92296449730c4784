#include "history/ItemStream.h"

#include "common/FileIo.h"

namespace gf {

std::optional<ItemStream> ItemStream::Open(const std::filesystem::path& file, std::string& buffer) {
    const auto bytes = ReadFileInto(file, buffer);
    if (!bytes) return std::nullopt;
    return ItemStream(*bytes);
}

}  // namespace gf
