#pragma once
// The items of a day file as one flat sequence, the way the past-performance windows read
// them: a line end separates two items as a comma does, quotes are taken off, and reading past
// the end gives an empty item. Items are read one at a time as views into the file's bytes.
#include "common/FileIo.h"
#include "common/ItemText.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

class ItemStream {
public:
    // The items of `content`, which must outlive the stream; none by default. Runs of quoted
    // texts are read ahead a word at a time (without them the past-performance load takes 38%
    // longer and the big-payout list 27%); `quotedRuns` off reads every item through
    // ItemReader::Next: the same items, slower, for checking the runs.
    explicit ItemStream(std::string_view content = {}, bool quotedRuns = true)
        : reader_(content), quotedRuns_(quotedRuns) {
        Fill();
    }
    // The items of a file read into `buffer` (which a caller may keep for many files), or why it
    // could not be read.
    static ReadResult<ItemStream> Open(const std::filesystem::path& file, std::string& buffer);

    // The next item, valid while the content is; "" past the end.
    std::string_view Next() {
        if (pos_ == count_) return {};
        const std::string_view item = ahead_[pos_++];
        if (pos_ == count_) Fill();
        return item;
    }
    // Passes over n items.
    void Skip(std::size_t n) {
        for (; n > 0 && pos_ < count_; --n) Next();
    }
    bool AtEnd() const { return pos_ == count_; }

private:
    // Reads the next items ahead, so that AtEnd is known: a run of quoted texts a word at a
    // time, or else one item of any form.
    void Fill() {
        pos_ = count_ = 0;
        if (quotedRuns_)
            reader_.TakeQuotedTexts(ahead_.size(), [this](std::string_view text) { ahead_[count_++] = text; });
        if (count_ == 0 && reader_.Next(ahead_[0])) count_ = 1;
    }

    ItemReader reader_;
    bool quotedRuns_;
    std::array<std::string_view, 32> ahead_;
    std::size_t pos_ = 0, count_ = 0;
};

}  // namespace gf
