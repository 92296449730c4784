/*
 * Describes the fixed-length statistics files and finds their records by the key at the start of
 * each. InfoOf ties a file to its name, record length and key width, and the other functions take
 * their sizes from it. A single lookup can scan the file on disk, while StatisticsTable holds a
 * whole file in memory with an index from key to record number. WriteWorkingCopy moves selected
 * records from one file to another of the same shape. Record numbers start at 1 throughout.
 */
#include "expanded/StatisticsFiles.h"

#include "common/FileIo.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "expanded/ItemForms.h"

#include <stdexcept>

namespace gf {

// Each entry gives offset, width and, for repeated values, a count. The fields join without gaps:
// 5 + 14 * 6 = 89, 89 + 2 * 9 = 107, 107 + 2 * 6 = 119, and the line end closes the record at 121.
const RecordLayout& PersonStatRecordLayout() {
    static const RecordLayout layout("PersonStatRecord", kPersonStatLength, {
        {"PersonCode", 0, 5},
        {"Values", 5, 6, 14},
        {"Values9", 89, 9, 2},
        {"ValuesTail", 107, 6, 2},
        {"LineEnd", 119, 2},
    });
    return layout;
}

// The 53 tail values run from 82 to 400. The rating items address them by raw offset, so moving a
// field here means changing those offsets as well.
const RecordLayout& BreedingStatRecordLayout() {
    static const RecordLayout layout("BreedingStatRecord", kBreedingStatLength, {
        {"BreedingNumber", 0, 10},
        {"Values", 10, 6, 6},
        {"Values9", 46, 9, 4},
        {"ValuesTail", 82, 6, 53},
        {"LineEnd", 400, 2},
    });
    return layout;
}

const RecordLayout& HorseStatRecordLayout() {
    static const RecordLayout layout("HorseStatRecord", kHorseStatLength, {
        {"PedigreeNumber", 0, 10},
        {"Values", 10, 6, 4},
        {"Values9", 34, 9, 4},
        {"ValuesTail", 70, 6, 26},
        {"LineEnd", 226, 2},
    });
    return layout;
}

const RecordLayout& FoalLinkRecordLayout() {
    static const RecordLayout layout("FoalLinkRecord", kFoalLinkLength, {
        {"BreedingNumber", 0, 10},
        {"PedigreeNumber", 10, 10},
        {"LineEnd", 20, 2},
    });
    return layout;
}

const StatisticsFileInfo& InfoOf(StatisticsFile file) {
    // Indexed by the enumerator's number, so the rows must stay in the order of StatisticsFile.
    // The last figure in each row is the key width.
    static const StatisticsFileInfo kInfo[] = {
        {"OPTION1N\\KISHUSEISEI.dat", kPersonStatLength, 5},
        {"OPTION1N\\CHOKYOSEISEI.dat", kPersonStatLength, 5},
        {"OPTION1N\\STALLION.dat", kBreedingStatLength, 10},
        {"OPTION1N\\HAHAUMA.dat", kBreedingStatLength, 10},
        {"OPTION1N\\HAHAUMATHISWEEK.dat", kBreedingStatLength, 10},
        {"OPTION1N\\KYOSOBA.dat", kHorseStatLength, 10},
        {"OPTION1N\\KYOSOBATHISWEEK.dat", kHorseStatLength, 10},
        {"OPTION1N\\HNSKOPTION1N.dat", kFoalLinkLength, 10},
    };
    return kInfo[static_cast<std::size_t>(file)];
}

std::filesystem::path StatisticsFilePath(const AppFolder& folder, StatisticsFile file) {
    return folder / InfoOf(file).name;
}

// Takes a raw offset and width instead of a field name, so the caller must pass a pair that
// matches the record's layout.
double StatValue(std::string_view record, std::size_t offset, std::size_t width) {
    return FieldValue(Slice(record, offset, width));
}

// Reads from the start until the first match, opening the file on each call. A key of the wrong
// width is turned away before the file is touched.
std::optional<std::string> LookUpStatistics(const AppFolder& folder, StatisticsFile file, std::string_view key) {
    const StatisticsFileInfo& info = InfoOf(file);
    if (key.size() != info.keyWidth) return std::nullopt;
    RecordFile records(StatisticsFilePath(folder, file), info.recordLength);
    const std::size_t count = records.Count();
    for (std::size_t n = 1; n <= count; ++n) {
        std::string record = records.Read(n);
        if (std::string_view(record).substr(0, info.keyWidth) == key) return record;
    }
    return std::nullopt;
}

StatisticsTable StatisticsTable::Load(const AppFolder& folder, StatisticsFile file) {
    const StatisticsFileInfo& info = InfoOf(file);
    // A missing file is loaded as empty bytes, so it does not stop the load.
    return StatisticsTable(ReadFileBytes(StatisticsFilePath(folder, file)).OrEmptyWhenMissing(), info.recordLength,
                           info.keyWidth);
}

StatisticsTable::StatisticsTable(std::string bytes, std::size_t recordLength, std::size_t keyWidth)
    : bytes_(std::move(bytes)), recordLength_(recordLength), keyWidth_(keyWidth) {
    if (recordLength_ == 0 || keyWidth_ > recordLength_)
        throw std::invalid_argument("statistics table with record length " + std::to_string(recordLength_));
    count_ = RecordFile::CountFor(bytes_.size(), recordLength_);
    // Blanks fill up a short last record, so View can always return a full record length.
    if (bytes_.size() < count_ * recordLength_) bytes_.resize(count_ * recordLength_, ' ');
    first_.reserve(count_);
    // try_emplace keeps the first record of a repeated key, the same one LookUpStatistics would
    // return.
    for (std::size_t n = 1; n <= count_; ++n) first_.try_emplace(std::string(View(n).substr(0, keyWidth_)), n);
}

std::string_view StatisticsTable::View(std::size_t n) const {
    // Without this test n = 0 would wrap around in the unsigned subtraction below.
    if (n == 0 || n > count_) throw std::out_of_range("statistics record " + std::to_string(n));
    return std::string_view(bytes_).substr((n - 1) * recordLength_, recordLength_);
}

std::string StatisticsTable::Record(std::size_t n) const { return std::string(View(n)); }

std::optional<std::size_t> StatisticsTable::FindNumber(std::string_view key) const {
    if (key.size() != keyWidth_) return std::nullopt;
    auto it = first_.find(key);
    if (it == first_.end()) return std::nullopt;
    return it->second;
}

// Returns a copy that may outlive the table, whereas FindView points into the table's own bytes
// and is valid only as long as they are.
std::optional<std::string> StatisticsTable::Find(std::string_view key) const {
    auto n = FindNumber(key);
    if (!n) return std::nullopt;
    return Record(*n);
}

std::optional<std::string_view> StatisticsTable::FindView(std::string_view key) const {
    auto n = FindNumber(key);
    if (!n) return std::nullopt;
    return View(*n);
}

// Copies follow the order of the source file, not of the key list. A key listed twice gives two
// consecutive copies, and a key absent from the source is passed over without an error, so the
// returned count can differ from the number of keys.
std::size_t WriteWorkingCopy(const AppFolder& folder, StatisticsFile from, StatisticsFile to,
                             const std::vector<std::string>& keys) {
    const StatisticsFileInfo& source = InfoOf(from);
    const StatisticsFileInfo& target = InfoOf(to);
    if (source.recordLength != target.recordLength || source.keyWidth != target.keyWidth)
        throw std::invalid_argument("working copy between files of different records");
    // How often each key is listed: a record is copied once per listing.
    std::unordered_map<std::string, std::size_t> listed;
    for (const auto& k : keys) ++listed[k];

    // The source is read whole; the copies are consecutive records, written in large pieces.
    const RecordFileImage in(StatisticsFilePath(folder, from), source.recordLength);
    // A read failure or an empty source ends the call before the target is opened, so the target
    // is then left alone.
    if (const std::string failure = in.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    const std::size_t count = in.Count();
    if (count == 0) return 0;
    RecordFile out(StatisticsFilePath(folder, to), target.recordLength);
    std::size_t written = 0;
    for (std::size_t n = 1; n <= count; ++n) {
        std::string record = in.Read(n);
        auto it = listed.find(record.substr(0, source.keyWidth));
        if (it == listed.end()) continue;
        // The counter is raised before the write because the first record written is number 1.
        for (std::size_t i = 0; i < it->second; ++i) out.Write(++written, record);
    }
    out.Finish();
    return written;
}

}  // namespace gf
