#include "expanded/ExpandedBuild.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedRunRecord.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gf {

namespace {

constexpr std::size_t kFoalSearchSpan = 21;  // the dam's first link record and the next 20

// Every record of a fixed-length record file, a short last one padded with blanks; a missing
// file gives none.
std::vector<std::string> ReadAllRecords(const std::filesystem::path& path, std::size_t length) {
    std::vector<std::string> records;
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return records;
    const std::size_t count = RecordFile::CountFor(bytes->size(), length);
    records.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        std::string record(Slice(*bytes, n * length, length));
        record.resize(length, ' ');
        records.push_back(std::move(record));
    }
    return records;
}

// Records by key: a later record with the same key replaces an earlier one (last match wins).
class LastMatchTable {
public:
    void Add(std::string record, std::string key) {
        rows_.push_back(std::move(record));
        index_[std::move(key)] = rows_.size() - 1;
    }
    const std::string* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second];
    }

private:
    std::vector<std::string> rows_;
    std::unordered_map<std::string, std::size_t> index_;
};

struct HorseMasterRow {
    std::string record;
    std::string damFoalOrder;
};

int Percent(std::size_t part, std::size_t whole) {
    return static_cast<int>(Int(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

class Build {
public:
    Build(Host& host, const AppFolder& folder) : host_(host), folder_(folder) {}

    void LoadHorseMasters() {
        const RecordLayout& um = HorseMasterRecordLayout();
        const StatisticsTable links = StatisticsTable::Load(folder_, StatisticsFile::FoalLinks);
        std::vector<std::string> records = ReadAllRecords(folder_ / kHorseMasters.name, kHorseMasters.recordLength);
        const std::size_t count = records.size();
        masters_.reserve(count);
        for (std::size_t i = 1; i <= count; ++i) {
            std::string& record = records[i - 1];
            const std::string_view sireNumber = um.Get(record, "Pedigree.BreedingNumber", 0);
            const std::string_view sireName = um.Get(record, "Pedigree.AncestorName", 0);
            host_.SetText(kExpandedStatusBox, std::to_string(i) + " " +
                                                  Cp932ToUtf8Lossy(std::string(sireNumber) + " " + std::string(sireName)));
            std::string order = GetDamFoalOrder(links, um.Get(record, "Pedigree.BreedingNumber", 1),
                                                um.Get(record, "PedigreeNumber"));
            std::string key(um.Get(record, "PedigreeNumber"));
            masters_.push_back({std::move(record), std::move(order)});
            masterIndex_[std::move(key)] = masters_.size() - 1;
            host_.SetProgress(kExpandedHorseBar, Percent(i, count), 100);
        }
    }

    void LoadJockeys() {
        const RecordLayout& ks = JockeyMasterRecordLayout();
        // The shipped file comes second, so its values win for a jockey in both.
        for (std::string_view name : {kWeekJockeyMasters.name, std::string_view("OPTION1N\\KS20200101NEW.dat")})
            for (std::string& record : ReadAllRecords(folder_ / name, JockeyMasterRecordLength)) {
                std::string key(ks.Get(record, "JockeyCode"));
                jockeys_.Add(std::move(record), std::move(key));
            }
    }

    void LoadRaces() {
        for (std::string& record : ReadAllRecords(folder_ / kRaceDetails.name, kRaceDetails.recordLength)) {
            std::string key = RaceKeyText(record);
            races_.Add(std::move(record), std::move(key));
        }
    }

    void Horse(const PedigreeNumber& horse) {
        try {
            RecordFile runs(folder_ / HorseRunFileName(horse.str()), kHorseRunFileRecordLength);
            const std::size_t n = runs.Count();
            if (n == 0) return;
            ++result_.horses;
            const HorseMasterRow* master = nullptr;
            if (auto it = masterIndex_.find(horse.str()); it != masterIndex_.end()) master = &masters_[it->second];

            const RecordLayout& se = HorseRunRecordLayout();
            ExpandedRecordFile file(folder_, horse);
            std::vector<std::string> written;
            written.reserve(n);
            for (std::size_t r = 1; r <= n; ++r) {
                const std::string run = runs.Read(r);
                const std::string* race = races_.Find(RaceKeyText(run));
                // The jockey is looked up only for a run whose race was found.
                const std::string* jockey = race ? jockeys_.Find(std::string(se.Get(run, "JockeyCode"))) : nullptr;
                std::string record = ZeroExpandedRecord();
                FillExpandedRecord(record, {run, race ? std::string_view(*race) : std::string_view(),
                                            master ? std::string_view(master->record) : std::string_view(),
                                            jockey ? std::string_view(*jockey) : std::string_view(),
                                            master ? std::string_view(master->damFoalOrder) : std::string_view()});
                file.Write(r, record);
                written.push_back(std::move(record));
                ++result_.records;
            }
            file.Truncate(n);
            RemoveLateLastRecord(horse, file, written);
        } catch (const std::exception& e) {
            Fail(horse, e.what());
        }
    }

    BuildResult& Result() { return result_; }

private:
    // A last record created earlier than the one before it is dropped; equal dates keep both.
    void RemoveLateLastRecord(const PedigreeNumber& horse, ExpandedRecordFile& file,
                              const std::vector<std::string>& records) {
        const std::size_t m = records.size();
        if (m < 2) return;
        const auto last = DateKey::From(ExpandedField(records[m - 1], "CreationDate"));
        const auto before = DateKey::From(ExpandedField(records[m - 2], "CreationDate"));
        if (!last || !before) {
            Fail(horse, "作成日が数字でないため最終レコードを比較できません");
            return;
        }
        if (!(*last < *before)) return;
        // The kept records also go to TEMPORARY, which is left in place.
        RecordFile temporary(folder_ / kTemporaryFile, kExpandedRecordLength);
        for (std::size_t k = 1; k < m; ++k) temporary.Write(k, records[k - 1]);
        temporary.Close();
        file.Truncate(m - 1);
        ++result_.removed;
    }

    void Fail(const PedigreeNumber& horse, const std::string& what) {
        result_.failures.Add(horse.str() + " " + what);
    }

    Host& host_;
    const AppFolder& folder_;
    std::vector<HorseMasterRow> masters_;
    std::unordered_map<std::string, std::size_t> masterIndex_;
    LastMatchTable jockeys_;
    LastMatchTable races_;
    BuildResult result_;
};

}  // namespace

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
    Build build(host, folder);
    // Start-up makes the folder; a folder missing all the same would fail every horse.
    std::error_code ec;
    std::filesystem::create_directories(folder / "UMAGOTOEXTHISWEEKN", ec);
    build.LoadHorseMasters();
    build.LoadJockeys();
    build.LoadRaces();
    const std::size_t count = horses.size();
    for (std::size_t h = 1; h <= count; ++h) {
        build.Horse(horses[h - 1]);
        host.SetProgress(kExpandedHorseBar, Percent(h, count), 100);
    }
    host.PumpEvents();
    return std::move(build.Result());
}

}  // namespace gf
