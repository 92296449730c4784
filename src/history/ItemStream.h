#pragma once
// The items of a day file as one flat sequence, the way the past-performance windows read
// them: a line end separates two items as a comma does, quotes are taken off, and reading past
// the end gives an empty item.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gf {

class ItemStream {
public:
    explicit ItemStream(std::vector<std::string> items) : items_(std::move(items)) {}
    // The items of a file; nullopt when it does not exist or cannot be read.
    static std::optional<ItemStream> Open(const std::filesystem::path& file);

    // The next item; "" past the end.
    const std::string& Next() {
        static const std::string empty;
        return pos_ < items_.size() ? items_[pos_++] : empty;
    }
    // Passes over n items.
    void Skip(std::size_t n) { pos_ = pos_ + n < items_.size() ? pos_ + n : items_.size(); }
    bool AtEnd() const { return pos_ >= items_.size(); }
    std::size_t Position() const { return pos_; }
    // Steps back one item, so the item just read is read again.
    void Back() {
        if (pos_ > 0) --pos_;
    }

private:
    std::vector<std::string> items_;
    std::size_t pos_ = 0;
};

}  // namespace gf
