#pragma once
// The items of a day file as one flat sequence, the way the past-performance windows read
// them: a line end separates two items as a comma does, quotes are taken off, and reading past
// the end gives an empty item. Items are read one at a time as views into the file's bytes.
#include "common/ItemText.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

class ItemStream {
public:
    // The items of `content`, which must outlive the stream; none by default.
    explicit ItemStream(std::string_view content = {}) : reader_(content) { has_ = reader_.Next(ahead_); }
    // The items of a file read into `buffer` (which a caller may keep for many files); nullopt
    // when it does not exist or cannot be read.
    static std::optional<ItemStream> Open(const std::filesystem::path& file, std::string& buffer);

    // The next item, valid while the content is; "" past the end.
    std::string_view Next() {
        if (!has_) return {};
        const std::string_view item = ahead_;
        has_ = reader_.Next(ahead_);
        return item;
    }
    // Passes over n items.
    void Skip(std::size_t n) {
        for (; n > 0 && has_; --n) Next();
    }
    bool AtEnd() const { return !has_; }

private:
    ItemReader reader_;
    std::string_view ahead_;  // the item Next gives, read ahead so that AtEnd is known
    bool has_ = false;
};

}  // namespace gf
