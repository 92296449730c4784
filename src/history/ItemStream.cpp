#include "history/ItemStream.h"

#include "common/FileIo.h"

namespace gf {

std::optional<ItemStream> ItemStream::Open(const std::filesystem::path& file, std::string& buffer, int* error) {
    const auto bytes = ReadFileInto(file, buffer, error);
    if (!bytes) return std::nullopt;
    return ItemStream(*bytes);
}

}  // namespace gf
