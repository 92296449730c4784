/*
 * Reads a file into the caller's buffer and streams its items, or returns the read error.
 */
#include "history/ItemStream.h"

#include "common/FileIo.h"

namespace gf {

ReadResult<ItemStream> ItemStream::Open(const std::filesystem::path& file, std::string& buffer) {
    const auto bytes = ReadFileInto(file, buffer);
    if (!bytes) return bytes.Error();
    return ItemStream(*bytes);
}

}  // namespace gf
