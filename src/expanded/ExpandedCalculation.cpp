#include "expanded/ExpandedCalculation.h"

#include "common/FileIo.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/TrackCodes.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorItems.h"
#include "expanded/Speeds.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace gf {

namespace {

const ExpandedFieldRef kRaceYear("RaceYear");
const ExpandedFieldRef kRaceMonthDay("RaceMonthDay");
const ExpandedFieldRef kVenueCode("VenueCode");
const ExpandedFieldRef kTrackCode("TrackCode");

constexpr long long kFirstCodedDate = 20110101;
const std::array<std::string_view, 3> kSpeedNames = {"上がり速度", "ペース速度", "走破速度"};

// Int(part x 100 / whole).
int Percent(std::size_t part, std::size_t whole) {
    return static_cast<int>(Int(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

bool IsJraVenue(std::string_view venue) { return venue >= "01" && venue <= "10"; }

// The surface of a record for the index and prediction passes (text bands of the track code);
// none outside the ten venues and for tracks in no band ("00", "30".."49", ...).
std::optional<Surface> CalculationSurface(std::string_view record) {
    if (!IsJraVenue(kVenueCode(record))) return std::nullopt;
    const std::string_view track = kTrackCode(record);
    if (kTurfCourses.HasText(track)) return Surface::Turf;
    if (kDirtCourses.HasText(track)) return Surface::Dirt;
    if (kJumpsRaces.HasText(track)) return Surface::Jumps;
    return std::nullopt;
}

void BlankCodes(std::string& record) {
    for (std::size_t i = ActualClosingSpeedText; i <= ActualOverallSpeedText; ++i) SetSpeedText(record, i, "");
    for (std::size_t k = 1; k <= FactorItemCount; ++k) SetItemCode(record, k, "");
}

// The four computed blocks (speed texts to model values) of a whole record.
constexpr std::size_t kComputedLength = kLineEndOffset - kSpeedTextsOffset;

bool ComputedBlocksBlank(std::string_view record) {
    static const std::string zeros(kComputedLength, '\0');
    return record.size() >= kLineEndOffset && record.compare(kSpeedTextsOffset, kComputedLength, zeros) == 0;
}

std::string ComputedBlocks(std::string_view record) { return std::string(record.substr(kSpeedTextsOffset, kComputedLength)); }

void PutComputedBlocks(std::string& record, std::string_view blocks) {
    record.replace(kSpeedTextsOffset, kComputedLength, blocks);
}

void BlankPrediction(std::string& record) {
    // The fifth sample count is left as it is.
    for (std::size_t i = SampleCountsFirst; i < SampleCountsFirst + 4; ++i) SetSpeedText(record, i, "");
    for (std::size_t k = 1; k <= FactorItemCount; ++k) {
        SetModelValue(record, ClosingWeightsBase + k, 0.0f);
        SetModelValue(record, PaceWeightsBase + k, 0.0f);
        SetModelValue(record, OverallWeightsBase + k, 0.0f);
    }
}

}  // namespace

class ExpandedRecordCalculator::Impl {
public:
    Impl(Host& host, const AppFolder& folder, const std::array<FactorTable, 3>& surfaceTables,
         const std::array<FactorTable, 3>* workTables)
        : host_(host), folder_(folder), surfaceTables_(surfaceTables), workSource_(workTables), statistics_(folder) {}

    void Horse(const PedigreeNumber& horse, std::vector<std::string>& records) {
        const std::size_t n = records.size();
        if (n == 0) return;
        std::size_t r = 0;  // the record in hand, for the report of a failure
        try {
            ++result_.horses;

            // Pass 1: codes of the last four records, in ascending order, so a mapper that
            // looks back sees the codes just written into the earlier records.
            for (r = (n <= 3 ? 1 : n - 3); r <= n; ++r) {
                if (CodeRecord(horse, std::span<std::string>(records.data(), r)))
                    host_.SetProgress(kCalculationRecordBar, Percent(r, n), 100);
            }
            host_.PumpEvents();

            // Pass 2: category indexes of every record, whatever its date; pass 3 takes them as
            // numbers rather than reading their texts back.
            indexes_.assign(n, std::nullopt);
            blank_.assign(n, false);
            for (r = 1; r <= n; ++r) {
                blank_[r - 1] = copyBlank_ && ComputedBlocksBlank(records[r - 1]);
                indexes_[r - 1] = IndexRecord(horse, r, records[r - 1], blank_[r - 1]);
            }
            host_.PumpEvents();

            // Pass 3: predictions of every record.
            for (r = 1; r <= n; ++r) {
                PredictRecord(horse, r, records[r - 1], indexes_[r - 1], blank_[r - 1]);
                ++result_.records;
            }
        } catch (const std::exception& e) {
            Fail(horse, r, std::string("ファイル ") + e.what());
        }
        // A statistics file that could not be read is named once, at the horse that met it.
        if (result_.unread.empty() && !statistics_.Unread().empty()) {
            result_.unread = statistics_.Unread();
            Fail(horse, 0, "ファイル " + result_.unread);
        }
    }

    void CopyBlankRecords(bool on) { copyBlank_ = on; }
    void FileFailure(const PedigreeNumber& horse, const std::string& what) { Fail(horse, 0, "ファイル " + what); }

    CalculationResult& Result() { return result_; }
    gf::Host& Window() { return host_; }

private:
    // Pass 1 for the last of `records`; false when the record gets no progress step (a run
    // before 2011, or a date that is not a number).
    bool CodeRecord(const PedigreeNumber& horse, std::span<std::string> records) {
        const std::size_t r = records.size();
        std::string& record = records.back();

        const std::string date = std::string(kRaceYear(record)) + std::string(kRaceMonthDay(record));
        auto day = ToWhole(date);
        if (!day) Fail(horse, r, "日付");
        if (!day || *day < kFirstCodedDate) {
            BlankCodes(record);
            return false;
        }
        const std::string_view track = kTrackCode(record);
        if (!IsJraVenue(kVenueCode(record)) || !kCodedTracks.HasText(track)) {
            BlankCodes(record);
            return true;
        }

        const ActualSpeeds speeds = ComputeActualSpeeds(record);
        for (std::size_t i = 0; i < 3; ++i) {
            SetSpeedText(record, ActualClosingSpeedText + i, speeds.texts[i]);
            if (speeds.failed[i]) Fail(horse, r, std::string(kSpeedNames[i]));
        }

        // Mapper k sees the record with codes 1..k-1 and the speeds already in it.
        ItemContext context{std::span<const std::string>(records.data(), r), &statistics_, &surfaceTables_};
        const ItemInputs inputs(context);
        for (int k = 1; k <= FactorItemCount; ++k) {
            const ItemOutcome outcome = MapFactorItemOutcome(k, inputs);
            SetItemCode(record, static_cast<std::size_t>(k), outcome.code);
            if (outcome.failed) Fail(horse, r, "項目" + std::to_string(k));
        }
        return true;
    }

    // The indexes written, nullopt when the record has no table. `blank`: the record's computed
    // blocks are all zero bytes.
    std::optional<CategoryIndexArray> IndexRecord(const PedigreeNumber& horse, std::size_t r, std::string& record,
                                                  bool blank) {
        const auto surface = CalculationSurface(record);
        const FactorTable* table = surface ? WorkTable(*surface, horse, r) : nullptr;
        if (!table) {
            for (std::size_t k = 1; k <= FactorItemCount; ++k) SetCategoryIndexText(record, k, "    ");
            return std::nullopt;
        }
        BlankRecordResult& same = blankResults_[static_cast<std::size_t>(*surface)];
        if (blank && same.indexed) {
            PutComputedBlocks(record, same.afterIndexes);
            return same.indexes;
        }
        const CategoryIndexArray indexes = LookUpItemCategories(*table, record);
        SetCategoryIndexes(record, indexes);
        if (blank) {
            same.indexes = indexes;
            same.afterIndexes = ComputedBlocks(record);
            same.indexed = true;
        }
        return indexes;
    }

    // `blank`: the record's computed blocks were all zero bytes before pass 2.
    void PredictRecord(const PedigreeNumber& horse, std::size_t r, std::string& record,
                       const std::optional<CategoryIndexArray>& indexes, bool blank) {
        const auto surface = CalculationSurface(record);
        FactorTable* table = surface ? WorkTable(*surface, horse, r) : nullptr;
        if (!table) {
            BlankPrediction(record);
            return;
        }
        BlankRecordResult& same = blankResults_[static_cast<std::size_t>(*surface)];
        if (blank && same.predicted) {
            PutComputedBlocks(record, same.afterPrediction);
            if (same.overflow) Fail(horse, r, "予想速度");
            return;
        }
        bool overflow = false;
        try {
            // Changes nothing in the record when it throws.
            if (indexes)
                PredictSpeeds(*table, record, *indexes);
            else
                PredictSpeeds(*table, record);
        } catch (const std::overflow_error&) {
            overflow = true;
            Fail(horse, r, "予想速度");
        }
        if (blank) {
            same.afterPrediction = ComputedBlocks(record);
            same.overflow = overflow;
            same.predicted = true;
        }
    }

    // The working table of a surface, loaded once; nullptr (and a failure) when its factor
    // files cannot be loaded. The working tables stay apart from the window's surface tables:
    // the prediction fills in item 1 of its table, which the in-memory sums must not see.
    FactorTable* WorkTable(Surface surface, const PedigreeNumber& horse, std::size_t r) {
        const auto s = static_cast<std::size_t>(surface);
        if (!work_[s] && !loadError_[s]) {
            try {
                work_[s] = workSource_ ? (*workSource_)[s] : LoadFactorTable(folder_, surface);
            } catch (const FactorFileError& e) {
                loadError_[s] = "因子ファイル " + e.File().filename().string();
            }
        }
        if (work_[s]) return &*work_[s];
        Fail(horse, r, *loadError_[s]);
        return nullptr;
    }

    void Fail(const PedigreeNumber& horse, std::size_t r, std::string what) {
        if (result_.failures++ == 0) result_.firstFailure = CalculationFailure{horse.str(), r, std::move(what)};
    }

    Host& host_;
    const AppFolder& folder_;
    const std::array<FactorTable, 3>& surfaceTables_;
    const std::array<FactorTable, 3>* workSource_;
    ItemStatistics statistics_;
    std::array<std::optional<FactorTable>, 3> work_;
    std::vector<std::optional<CategoryIndexArray>> indexes_;  // pass 2's, by record
    std::vector<bool> blank_;                                 // computed blocks all zero before pass 2, by record
    // Passes 2 and 3 read nothing of a record but its computed blocks, and each table stays as
    // the first prediction left it; so every record whose blocks are still zero bytes (all
    // runs before the last four, which pass 1 leaves alone) ends with the same blocks on the
    // same table. They are worked out for the first such record and copied for the rest.
    struct BlankRecordResult {
        bool indexed = false;
        CategoryIndexArray indexes{};
        std::string afterIndexes;  // the computed blocks after pass 2
        bool predicted = false;
        std::string afterPrediction;  // after pass 3
        bool overflow = false;        // pass 3 failed (and left the blocks as pass 2 did)
    };
    std::array<BlankRecordResult, 3> blankResults_;  // by surface
    bool copyBlank_ = true;
    std::array<std::optional<std::string>, 3> loadError_;
    CalculationResult result_;
};

std::string CalculationFailureText(const CalculationResult& result) {
    if (result.failures == 0 || !result.firstFailure) return "";
    const CalculationFailure& first = *result.firstFailure;
    std::string where = first.pedigreeNumber;
    if (first.record > 0) where += " レコード" + std::to_string(first.record);
    return "計算失敗 " + std::to_string(result.failures) + " 件（最初: " + where + " " + first.what + "）";
}

ExpandedRecordCalculator::ExpandedRecordCalculator(Host& host, const AppFolder& folder,
                                                   const std::array<FactorTable, 3>& surfaceTables,
                                                   const std::array<FactorTable, 3>* workTables)
    : impl_(std::make_unique<Impl>(host, folder, surfaceTables, workTables)) {}

ExpandedRecordCalculator::~ExpandedRecordCalculator() = default;

void ExpandedRecordCalculator::Horse(const PedigreeNumber& horse, std::vector<std::string>& records) {
    impl_->Horse(horse, records);
}

void ExpandedRecordCalculator::CopyBlankRecords(bool on) { impl_->CopyBlankRecords(on); }

void ExpandedRecordCalculator::FileFailure(const PedigreeNumber& horse, const std::string& what) {
    impl_->FileFailure(horse, what);
}

CalculationResult ExpandedRecordCalculator::Finish() {
    CalculationResult result = std::move(impl_->Result());
    if (result.failures > 0) impl_->Window().SetText(kCalculationFailureBox, CalculationFailureText(result));
    return result;
}

CalculationResult CalculateExpandedRecords(Host& host, const AppFolder& folder, std::span<const PedigreeNumber> horses,
                                           const std::array<FactorTable, 3>& surfaceTables) {
    ExpandedRecordCalculator calculation(host, folder, surfaceTables);
    const std::size_t count = horses.size();
    for (std::size_t i = 1; i <= count; ++i) {
        const PedigreeNumber& horse = horses[i - 1];
        const std::filesystem::path path = ExpandedRecordFilePath(folder, horse);
        // The records as record reads give them: count = length / 2603, halves to even, a
        // short last record padded with blanks.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        const std::size_t n = ec ? 0 : RecordFile::CountFor(size, kExpandedRecordLength);
        if (n > 0) {
            if (auto bytes = ReadFileBytes(path)) {
                std::vector<std::string> records(n);
                for (std::size_t r = 0; r < n; ++r) {
                    records[r].assign(Slice(*bytes, r * kExpandedRecordLength, kExpandedRecordLength));
                    records[r].resize(kExpandedRecordLength, ' ');
                }
                calculation.Horse(horse, records);
                std::string out;
                out.reserve(std::max(bytes->size(), n * kExpandedRecordLength));
                for (const std::string& r : records) out += r;
                if (bytes->size() > out.size()) out += std::string_view(*bytes).substr(out.size());
                try {
                    WriteFileBytes(path, out);
                } catch (const std::exception& e) {
                    calculation.FileFailure(horse, e.what());
                }
            } else {
                calculation.FileFailure(horse, bytes.Error().Message());
            }
        }
        host.PumpEvents();
        host.SetProgress(kCalculationHorseBar, Percent(i, count), 100);
    }
    return calculation.Finish();
}

}  // namespace gf
