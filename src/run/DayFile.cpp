/*
 * Gathers the run's day files in memory and gives the CSV writers shared pieces: ranks, file names
 * and line heads. WriteDayFile asks the batch whether a file was started, then either starts it
 * with its header or appends; Flush later moves the pending text to disk and marks the file as
 * written, which switches it from whole writes to appends. Start has to come before Append or
 * CutEnd for the same file, as those throw on an unknown one.
 */
#include "run/DayFile.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "run/RunState.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace gf {

void DayFileBatch::Start(const std::filesystem::path& file, std::string_view content) {
    File& f = files_[file.generic_string()];
    f.path = file;
    f.pending.assign(content);
    f.written = false;
    pending_ += content.size();
}

void DayFileBatch::Append(const std::filesystem::path& file, std::string_view lines) {
    files_.at(file.generic_string()).pending += lines;
    pending_ += lines.size();
}

void DayFileBatch::CutEnd(const std::filesystem::path& file, std::string_view end) {
    File& f = files_.at(file.generic_string());
    // The end is looked for in memory first; once a Flush has emptied the pending text it can be
    // on disk alone, so the file itself is cut. Otherwise nothing is cut.
    if (f.pending.ends_with(end)) {
        f.pending.resize(f.pending.size() - end.size());
        pending_ -= end.size();
    } else if (f.written && f.pending.empty()) {
        CutFileEnd(f.path, end);
    }
}

std::vector<std::string> DayFileBatch::Flush() {
    std::vector<std::string> failures;
    for (auto& [key, f] : files_) {
        // A file started with empty content still passes this test, so it is created.
        if (f.written && f.pending.empty()) continue;
        try {
            if (f.written)
                AppendFileBytes(f.path, f.pending);
            else
                WriteFileBytes(f.path, f.pending);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
        f.written = true;
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(f.pending);
    }
    pending_ = 0;
    return failures;
}

void WriteDayFile(RunState& state, const std::filesystem::path& file, std::string_view header,
                  std::string_view rows) {
    if (DayFileStarted(state, file)) {
        state.DayFiles.Append(file, rows);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string all(header);
    all += rows;
    state.DayFiles.Start(file, all);
}

void WriteDayFileWithFoot(RunState& state, const std::filesystem::path& file, std::string_view header,
                          std::string_view rows, std::string_view foot) {
    // The old foot has to go before the new rows are added: a file holding A F, given rows B and
    // foot F, becomes A B F.
    if (DayFileStarted(state, file) && !foot.empty()) state.DayFiles.CutEnd(file, foot);
    std::string all(rows);
    all += foot;
    WriteDayFile(state, file, header, all);
}

bool DayFileStarted(const RunState& state, const std::filesystem::path& file) { return state.DayFiles.Holds(file); }

long long PredictedRankOf(const RunState& state, int h) {
    if (h < 1 || static_cast<std::size_t>(h) >= FixedHorseCount)
        throw std::out_of_range("馬番 " + std::to_string(h) + " には予想順位がありません");
    const std::string& text = state.fixed.PredictedRank[static_cast<std::size_t>(h)];
    const auto rank = ToWhole(text);
    if (!rank) throw std::invalid_argument(std::to_string(h) + " 番の馬の予想順位 \"" + text + "\" が数ではありません");
    return *rank;
}

std::vector<RankedHorse> RunnersInPredictedOrder(const RunState& state) {
    const int n = state.race.RunnerCount;
    // Slot 0 stays unused; max keeps a negative runner count from becoming a huge size.
    std::vector<long long> rank(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int h = 1; h <= n; ++h) rank[static_cast<std::size_t>(h)] = PredictedRankOf(state, h);
    std::vector<RankedHorse> order;
    // Ranks 2, 1, 1 for horses 1 to 3 give (1,2), (1,3), (2,1) as rank and horse.
    for (int r = 1; r <= n; ++r)
        for (int h = 1; h <= n; ++h)
            if (rank[static_cast<std::size_t>(h)] == r) order.push_back({r, h});
    return order;
}

std::string TwoDigitNumber(long long n) {
    // 7 becomes 107 and gives 07; 123 becomes 223 and gives 23, the hundreds being lost.
    const std::string s = std::to_string(n + 100);
    return s.substr(s.size() - 2);
}

std::string VenueFileNamePart(const RunState& state, std::string_view venueCode) {
    const std::string name = state.race.CodeTable.VenueName(venueCode).value_or("");
    std::string utf8;
    // A name that cannot be converted counts as no name, so the CSV name then holds just the date
    // and race number.
    try {
        utf8 = Cp932ToUtf8(name);
    } catch (const ConversionError&) {
        return {};
    }
    return IsSafeFileNamePart(utf8) ? utf8 : std::string();
}

std::string RaceCsvName(const RunState& state, const RaceKey& race) {
    return std::string(race.date().substr(2)) + VenueFileNamePart(state, race.venue()) + std::string(race.race()) +
           "R.csv";
}

std::string RaceCsvHead(const RaceKey& race, std::string_view typeCode) {
    std::string head;
    for (std::string_view item : {race.date(), race.venue(), race.race(), typeCode}) {
        head += item;
        head += ',';
    }
    return head;
}

}  // namespace gf
