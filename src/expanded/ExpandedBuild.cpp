#include "expanded/ExpandedBuild.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedRunRecord.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gf {

namespace {

constexpr std::size_t kFoalSearchSpan = 21;  // the dam's first link record and the next 20

// Records by key: a later record with the same key replaces an earlier one (last match wins).
// One flat array of slots, each holding its key (short keys stay inside the string): a lookup,
// made for every run, touches one slot rather than a bucket and a node.
class LastMatchTable {
public:
    void Add(std::string_view record, std::string key) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Slot& slot = slots_[IndexOf(key)];
        if (!slot.used) {
            slot.key = std::move(key);
            slot.used = true;
            ++used_;
        }
        slot.record = record;
    }
    const std::string_view* Find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[IndexOf(key)];
        return slot.used ? &slot.record : nullptr;
    }

private:
    struct Slot {
        std::string key;
        std::string_view record;
        bool used = false;
    };
    // The slot holding `key`, or the empty slot where it would go.
    std::size_t IndexOf(std::string_view key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(key) & mask;; i = (i + 1) & mask)
            if (!slots_[i].used || slots_[i].key == key) return i;
    }
    void Grow() {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, 2 * slots_.size())));
        for (Slot& s : old)
            if (s.used) slots_[IndexOf(s.key)] = std::move(s);
    }
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t used_ = 0;
};

struct HorseMasterRow {
    std::string_view record;
    std::string damFoalOrder;
};

int Percent(std::size_t part, std::size_t whole) {
    return static_cast<int>(Int(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

}  // namespace

class ExpandedRecordBuilder::Impl {
public:
    Impl(Host& host, const AppFolder& folder)
        : host_(host),
          folder_(folder),
          masterFile_(folder / kHorseMasters.name, kHorseMasters.recordLength),
          weeklyJockeys_(folder / kWeekJockeyMasters.name, JockeyMasterRecordLength),
          // The shipped file comes second, so its values win for a jockey in both.
          shippedJockeys_(folder / "OPTION1N\\KS20200101NEW.dat", JockeyMasterRecordLength),
          raceFile_(folder / kRaceDetails.name, kRaceDetails.recordLength) {}

    void LoadHorseMasters() {
        const RecordLayout& um = HorseMasterRecordLayout();
        const StatisticsTable links = StatisticsTable::Load(folder_, StatisticsFile::FoalLinks);
        ReportUnread(masterFile_);
        const std::size_t count = masterFile_.Count();
        masters_.reserve(count);
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string_view record = masterFile_.View(i);
            const std::string_view sireNumber = um.Get(record, "Pedigree.BreedingNumber", 0);
            const std::string_view sireName = um.Get(record, "Pedigree.AncestorName", 0);
            host_.SetText(kExpandedStatusBox, std::to_string(i) + " " +
                                                  Cp932ToUtf8Lossy(std::string(sireNumber) + " " + std::string(sireName)));
            std::string order = GetDamFoalOrder(links, um.Get(record, "Pedigree.BreedingNumber", 1),
                                                um.Get(record, "PedigreeNumber"));
            std::string key(um.Get(record, "PedigreeNumber"));
            masters_.push_back({record, std::move(order)});
            masterIndex_[std::move(key)] = masters_.size() - 1;
            host_.SetProgress(kExpandedHorseBar, Percent(i, count), 100);
        }
    }

    void LoadJockeys() {
        const RecordLayout& ks = JockeyMasterRecordLayout();
        // The shipped file comes second, so its values win for a jockey in both.
        for (const RecordFileImage* file : {&weeklyJockeys_, &shippedJockeys_}) {
            ReportUnread(*file);
            for (std::size_t n = 1; n <= file->Count(); ++n)
                jockeys_.Add(file->View(n), std::string(ks.Get(file->View(n), "JockeyCode")));
        }
    }

    void LoadRaces() {
        ReportUnread(raceFile_);
        for (std::size_t n = 1; n <= raceFile_.Count(); ++n) races_.Add(raceFile_.View(n), RaceKeyText(raceFile_.View(n)));
    }

    // The horse's run file is read in one go, into a buffer kept from horse to horse.
    std::optional<std::vector<std::string>> Horse(const PedigreeNumber& horse) {
        try {
            runFile_.Load(folder_ / HorseRunFileName(horse.str()));
            if (std::string failure = runFile_.ReadFailure(); !failure.empty()) {
                result_.unread.Add(horse.str() + " " + failure);
                throw std::runtime_error(failure);
            }
            const std::size_t n = runFile_.Count();
            if (n == 0) return std::nullopt;
            ++result_.horses;
            const HorseMasterRow* master = nullptr;
            if (auto it = masterIndex_.find(horse.str()); it != masterIndex_.end()) master = &masters_[it->second];

            static const FieldDef& jockeyCode = HorseRunRecordLayout().Find("JockeyCode");
            std::vector<std::string> records;
            records.reserve(n);
            for (std::size_t r = 1; r <= n; ++r) {
                const std::string_view run = runFile_.View(r);
                const std::string_view* race = races_.Find(RaceKeyText(run));
                // The jockey is looked up only for a run whose race was found.
                const std::string_view* jockey =
                    race ? jockeys_.Find(Slice(run, jockeyCode.offset, jockeyCode.width)) : nullptr;
                std::string record = ZeroExpandedRecord();
                FillExpandedRecord(record, {run, race ? *race : std::string_view(),
                                            master ? master->record : std::string_view(),
                                            jockey ? *jockey : std::string_view(),
                                            master ? std::string_view(master->damFoalOrder) : std::string_view()});
                records.push_back(std::move(record));
                ++result_.records;
            }
            RemoveLateLastRecord(horse, records);
            return records;
        } catch (const std::exception& e) {
            Fail(horse, e.what());
            return std::nullopt;
        }
    }

    void Finish() {
        if (temporary_) temporary_->Save();
    }

    BuildResult& Result() { return result_; }

private:
    // A last record created earlier than the one before it is dropped; equal dates keep both.
    void RemoveLateLastRecord(const PedigreeNumber& horse, std::vector<std::string>& records) {
        const std::size_t m = records.size();
        if (m < 2) return;
        static const FieldDef& creationDate = ExpandedRunRecordLayout().Find("CreationDate");
        const auto created = [](std::string_view record) {
            return DateKey::From(Slice(record, creationDate.offset, creationDate.width));
        };
        const auto last = created(records[m - 1]);
        const auto before = created(records[m - 2]);
        if (!last || !before) {
            Fail(horse, "作成日が数字でないため最終レコードを比較できません");
            return;
        }
        if (!(*last < *before)) return;
        // The kept records also go over the start of TEMPORARY, which is left in place: its
        // bytes are gathered here and written once by Finish().
        if (!temporary_) temporary_.emplace(folder_ / kTemporaryFile, kExpandedRecordLength);
        for (std::size_t k = 0; k + 1 < m; ++k) temporary_->Write(k + 1, records[k]);
        records.pop_back();
        ++result_.removed;
    }

    void Fail(const PedigreeNumber& horse, const std::string& what) {
        result_.failures.Add(horse.str() + " " + what);
    }

    // A store file there that could not be read: a failure, and one that leaves the build unsound.
    void ReportUnread(const RecordFileImage& file) {
        if (std::string failure = file.ReadFailure(); !failure.empty()) {
            result_.unread.Add(failure);
            result_.failures.Add(std::move(failure));
        }
    }

    Host& host_;
    const AppFolder& folder_;
    const RecordFileImage masterFile_, weeklyJockeys_, shippedJockeys_, raceFile_;
    RecordFileImage runFile_{kHorseRunFileRecordLength};  // the horse's run file
    std::vector<HorseMasterRow> masters_;
    std::unordered_map<std::string, std::size_t> masterIndex_;
    LastMatchTable jockeys_;
    LastMatchTable races_;
    std::optional<RecordFileImage> temporary_;
    BuildResult result_;
};

ExpandedRecordBuilder::ExpandedRecordBuilder(Host& host, const AppFolder& folder)
    : impl_(std::make_unique<Impl>(host, folder)) {
    impl_->LoadHorseMasters();
    impl_->LoadJockeys();
    impl_->LoadRaces();
}

ExpandedRecordBuilder::~ExpandedRecordBuilder() = default;

std::optional<std::vector<std::string>> ExpandedRecordBuilder::Horse(const PedigreeNumber& horse) {
    return impl_->Horse(horse);
}

void ExpandedRecordBuilder::Finish() { impl_->Finish(); }

BuildResult& ExpandedRecordBuilder::Result() { return impl_->Result(); }

void WriteExpandedRecords(const std::filesystem::path& path, const std::vector<std::string>& records) {
    // Whole records (as the build and the calculation leave them) are written from where they are.
    if (std::all_of(records.begin(), records.end(), [](const std::string& r) { return r.size() == kExpandedRecordLength; })) {
        const std::vector<std::string_view> parts(records.begin(), records.end());
        WriteFileParts(path, parts);
        return;
    }
    std::string bytes;
    bytes.reserve(records.size() * kExpandedRecordLength);
    for (const std::string& r : records) {
        bytes += std::string_view(r).substr(0, kExpandedRecordLength);
        bytes.resize(bytes.size() + kExpandedRecordLength - std::min(r.size(), kExpandedRecordLength), ' ');
    }
    WriteFileBytes(path, bytes);
}

std::string GetDamFoalOrder(const StatisticsTable& foalLinks, std::string_view damBreedingNumber,
                            std::string_view pedigreeNumber) {
    const auto first = foalLinks.FindNumber(damBreedingNumber);
    if (!first) return "00";
    const RecordLayout& link = FoalLinkRecordLayout();
    for (std::size_t n = 0; n < kFoalSearchSpan && *first + n <= foalLinks.Count(); ++n) {
        if (link.Get(foalLinks.Record(*first + n), "PedigreeNumber") == pedigreeNumber)
            return std::to_string(n + 101).substr(1);
    }
    return "00";
}

BuildResult BuildExpandedRecords(Host& host, const AppFolder& folder, std::span<const PedigreeNumber> horses) {
    // Start-up makes the folder; a folder missing all the same would fail every horse.
    std::error_code ec;
    std::filesystem::create_directories(folder / "UMAGOTOEXTHISWEEKN", ec);
    ExpandedRecordBuilder build(host, folder);
    const std::size_t count = horses.size();
    for (std::size_t h = 1; h <= count; ++h) {
        const PedigreeNumber& horse = horses[h - 1];
        if (auto records = build.Horse(horse)) {
            try {
                WriteExpandedRecords(ExpandedRecordFilePath(folder, horse), *records);
            } catch (const std::exception& e) {
                build.Result().failures.Add(horse.str() + " " + e.what());
            }
        }
        host.SetProgress(kExpandedHorseBar, Percent(h, count), 100);
    }
    try {
        build.Finish();
    } catch (const std::exception& e) {
        build.Result().failures.Add(e.what());
    }
    host.PumpEvents();
    return std::move(build.Result());
}

}  // namespace gf
