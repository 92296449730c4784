#include "run/RaceLoop.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "common/TrackCodes.h"
#include "run/BetCsvs.h"
#include "run/PayoutIndex.h"
#include "run/RaceInHand.h"
#include "run/RaceRunnerFile.h"
#include "run/RankingHelpers.h"
#include "run/RunFiles.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace gf {

// ---------------------------------------------------------------------------------------
// Member texts.

std::string EstimatedLast3FText(float v, std::string_view trackCode) {
    std::string x = "0";  // no speed: the value stays 0
    if (v != 0.0f) {
        const double q = (kFlatRaces.HasText(trackCode) ? 216000.0 : 72000.0) / static_cast<double>(v);
        if (std::isfinite(q) && std::fabs(q) < 1e15) x = std::to_string(Int(q));
    }
    return x.substr(0, 2) + "." + (x.size() > 2 ? x.substr(2, 2) : std::string());
}

ActualTimeTexts ActualTimesOf(std::string_view runTime, std::string_view last3F) {
    if (runTime == "    " || runTime == "0000") return {"    ", std::nullopt};
    auto part = [](std::string_view s, std::size_t pos, std::size_t n) {
        return pos < s.size() ? std::string(s.substr(pos, n)) : std::string();
    };
    return {part(runTime, 0, 1) + "." + part(runTime, 1, 2) + "." + part(runTime, 3, 1) + " ",
            part(last3F, 0, 2) + "." + part(last3F, 2, 1) + " "};
}

std::string TwoPlaceNumber(std::string_view field) {
    const auto n = ToWhole(field);
    return n ? RightCut(std::to_string(*n), 1, 2) : std::string("  ");
}

std::string FinishCodeOf(std::string_view finalOrder) {
    const bool placed = finalOrder >= std::string_view("01") && finalOrder <= std::string_view("05");
    return placed ? std::string(finalOrder) : std::string("**");
}

std::string SpreadText(std::optional<double> sd, float& raceSpread) {
    raceSpread = static_cast<float>(sd.value_or(0.0));
    const double perMinute = static_cast<double>(raceSpread) * 16.666;
    const long long whole = std::isfinite(perMinute) && std::fabs(perMinute) < 1e15 ? Int(perMinute) : 0;
    raceSpread = static_cast<float>(whole);
    return RightCut(std::to_string(whole), 1, 2);
}

namespace {

// Horse numbers are two digits in every ticket and file.
constexpr int kMostRunners = 99;

std::string TwoDigits(int n) { return std::to_string(n + 100).substr(1); }

// Puts the two digits of n (0..99) at `at`.
void PutTwoDigits(char* at, int n) {
    at[0] = static_cast<char>('0' + n / 10);
    at[1] = static_cast<char>('0' + n % 10);
}

// SortKeysWithIndexDescending on a ticket list's keys 1..count, with every exchange made on the
// positions and each text then moved once to where its position went: the same order, without
// exchanging texts.
void SortTicketsDescending(std::vector<float>& keys, std::vector<std::string>& list, int count,
                           std::vector<std::string>& scratch) {
    if (count < 1 || static_cast<std::size_t>(count) >= list.size()) {
        SortKeysWithIndexDescending(keys, list, 1, count);  // nothing to sort, or its range error
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    std::vector<std::size_t> from(n + 1);
    for (std::size_t k = 0; k <= n; ++k) from[k] = k;
    SortKeysWithIndexDescending(keys, from, 1, count);
    scratch.resize(n + 1);
    for (std::size_t k = 1; k <= n; ++k) scratch[k] = std::move(list[from[k]]);
    for (std::size_t k = 1; k <= n; ++k) list[k] = std::move(scratch[k]);
}

// A text field of the runner record; zero bytes (fields never written) read as blanks.
std::string TextField(std::string_view record, std::string_view field, std::size_t index = 0) {
    std::string s(RaceRunnerRecordLayout().Get(record, field, index));
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// The horse number a two-digit ticket part names (0 when it names none).
int HorseOf(std::string_view part) {
    if (part.size() == 2 && part[0] >= '0' && part[0] <= '9' && part[1] >= '0' && part[1] <= '9')
        return (part[0] - '0') * 10 + (part[1] - '0');
    const auto n = ToWhole(part);
    return n && *n >= 0 && *n <= kMostRunners ? static_cast<int>(*n) : 0;
}

class RaceRanker {
public:
    // `startedScores`: the score files this loop has written so far (by RaceKey); the first
    // rows of a race writes its file, later ones append. `payout`: the payout record read last,
    // kept from race to race.
    RaceRanker(RunState& state, Host& host, RaceLoopReport& report, const RaceKey& key, const RecordFileImage& raceFile,
               std::set<std::string>& startedScores, std::string& payout)
        : s_(state), host_(host), report_(report), key_(key), raceFile_(raceFile), startedScores_(startedScores),
          payout_(payout) {}

    void Run(int runnerCount);

private:
    void ReadPayoutRecord();
    void ResetDayWhenNew();
    void FillRunner(int h, std::string_view record);
    void Spread();
    void Rank();
    void BuildPairs();
    void TurnPairs();
    void BuildTrios();
    void ReorderTrios();
    void ShowRace();

    // Writes a whole file; a failure is counted and leaves the other files alone.
    void Write(const std::filesystem::path& path, std::string_view content, bool append = false);
    void Csv(BetCsvKind kind);
    std::filesystem::path Kaime(std::string_view suffix = "") const { return KaimeFilePath(s_.Folder, key_, suffix); }

    RunState& s_;
    Host& host_;
    RaceLoopReport& report_;
    const RaceKey& key_;
    const RecordFileImage& raceFile_;  // RACE/<RaceKey>.dat
    std::set<std::string>& startedScores_;
    std::string& payout_;
    std::string scoreLines_;  // the race's lines of the score file
    SortedScoreTexts trioScores_;  // the sorted trio scores of both trio sorted files
    std::vector<std::string> sortScratch_;
};

void RaceRanker::Write(const std::filesystem::path& path, std::string_view content, bool append) {
    try {
        if (append)
            AppendFileBytes(path, content);
        else
            WriteFileBytes(path, content);
    } catch (const std::exception& e) {
        report_.problems.Add(RaceLoopReport::kFileFailure, e.what());
    }
}

void RaceRanker::Csv(BetCsvKind kind) {
    try {
        WriteBetCsv(s_, key_, kind);
    } catch (const std::exception& e) {
        report_.problems.Add(RaceLoopReport::kFileFailure, e.what());
    }
}

// The race's payout record: record CurrentRaceRow (results mode: the record the row was listed
// from). A record past the end of the file leaves the one read last in place.
void RaceRanker::ReadPayoutRecord() {
    const int row = s_.race.CurrentRaceRow;
    std::size_t number = static_cast<std::size_t>(row);
    const auto& recordOf = s_.race.PayoutRecordOfRow;
    if (static_cast<std::size_t>(row) < recordOf.size() && recordOf[static_cast<std::size_t>(row)] > 0)
        number = recordOf[static_cast<std::size_t>(row)];
    const PayoutIndex& hr = s_.WeekPayouts();
    if (number >= 1 && number <= hr.Count()) payout_ = hr.Record(number);
}

// The day counters start again when a meeting day begins: with race "01" of the payout record,
// and also wherever the race's date and venue (its MeetingId) differ from the previous row's, so
// a day whose race 1 has no payout record does not add to the day before.
void RaceRanker::ResetDayWhenNew() {
    const int row = s_.race.CurrentRaceRow;
    bool newDay = PayoutRecordLayout().Get(payout_, "RaceNumber") == "01";
    if (row <= 1 || static_cast<std::size_t>(row) >= s_.race.RaceKeyList.size()) {
        newDay = true;
    } else {
        const auto previous = RaceKey::From(s_.race.RaceKeyList[static_cast<std::size_t>(row - 1)]);
        if (!previous || previous->date() != key_.date() || previous->venue() != key_.venue()) newDay = true;
    }
    if (newDay) s_.day.ResetForNewDay();
}

// The members of runner h from its record, and its line of the score file.
void RaceRanker::FillRunner(int h, std::string_view r) {
    HorseMembers& m = s_.horses;
    const auto i = static_cast<std::size_t>(h);

    m.RunnerSpeed[i] = RunnerRankingSpeed(r);
    m.RunnerAdjustment[i] = RunnerScoreAdjustment(r);
    m.RunnerScore[i] = m.RunnerSpeed[i] + m.RunnerAdjustment[i];
    m.HorseActualSpeed[i] = RunnerSpeed(r, 0, ActualOverallSpeedPosition);
    const ActualTimeTexts actual = ActualTimesOf(TextField(r, "RunTime"), TextField(r, "Last3FTime"));
    m.HorseActualTime[i] = actual.time;
    if (actual.last3F) m.HorseActualLast3F[i] = *actual.last3F;
    m.HorseBracket[i] = TextField(r, "BracketNumber");
    m.HorseName[i] = TextField(r, "HorseName");
    m.HorseTrainer[i] = TextField(r, "TrainerShortName");
    const std::string weight = TextField(r, "WeightCarried");
    m.HorseWeightCarried[i] = weight.substr(0, 2) + "." + weight.substr(2, 1);
    m.HorseJockey[i] = TextField(r, "JockeyShortName");
    m.HorseSex[i] = std::string(Cp932Left(s_.LookUpCodeTable("2202", TextField(r, "SexCode"), 2).value_or(""), 1));
    m.HorseAge[i] = TextField(r, "Age");
    ComputeConfidenceLetters(m.ConfidenceLetters, i, r);
    m.HorseEstimatedLast3F[i] =
        EstimatedLast3FText(RunnerSpeed(r, 0, PredictedClosingSpeedPosition), TextField(r, "TrackCode"));
    m.HorseEstimatedTime[i] = FormatTimeFromSpeed(m.RunnerScore[i], TextField(r, "Distance")).value_or("");

    if (i < FixedHorseCount) {
        s_.fixed.HorseFinishOrder[i] = TwoPlaceNumber(TextField(r, "ArrivalOrder"));
        s_.fixed.FinishCode[i] = FinishCodeOf(TextField(r, "FinalOrder"));
        s_.fixed.HorsePopularity[i] = TwoPlaceNumber(TextField(r, "WinPopularity"));
    }
    scoreLines_ += BetScoreRunnerLine(key_.str(), h, m);
}

// The race's spread value into column 10 of its header row.
void RaceRanker::Spread() {
    const std::string text =
        SpreadText(ComputeStandardDeviation(s_.horses.RunnerScore, s_.race.RunnerCount), s_.race.RaceSpread);
    try {
        s_.CurrentHeaderRow()[HeaderSpread] = text;
    } catch (const std::out_of_range& e) {
        report_.problems.Add(e.what());
    }
}

// The ranking: PredictedOrder by score, ties as the sort leaves them; PredictedRank by horse.
void RaceRanker::Rank() {
    HorseMembers& m = s_.horses;
    const int n = s_.race.RunnerCount;
    for (int i = 1; i <= n; ++i) {
        m.PredictedOrder[static_cast<std::size_t>(i)] = TwoDigits(i);
        m.RunnerScoreKeys[static_cast<std::size_t>(i)] = m.RunnerScore[static_cast<std::size_t>(i)];
    }
    SortKeysWithIndexDescending(m.RunnerScoreKeys, m.PredictedOrder, 1, n);
    for (int i = 1; i <= n; ++i) {
        const auto h = static_cast<std::size_t>(HorseOf(m.PredictedOrder[static_cast<std::size_t>(i)]));
        if (h < FixedHorseCount) s_.fixed.PredictedRank[h] = RightCut(std::to_string(i), 1, 2);
    }
}

// The pair tickets: every pair a < b in that order with its score line, then sorted by score
// with an ascending copy, and the quinella sorted file.
void RaceRanker::BuildPairs() {
    const HorseMembers& m = s_.horses;
    TicketLists& t = s_.tickets;
    const int n = s_.race.RunnerCount;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            const auto k = static_cast<std::size_t>(++t.PairTicketCount);
            const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
            std::string& pair = t.PairTicketList[k];
            pair.resize(4);
            PutTwoDigits(pair.data(), a);
            PutTwoDigits(pair.data() + 2, b);
            t.PairSpeedSum[k] = m.RunnerSpeed[ia] + m.RunnerSpeed[ib];
            t.PairAdjustmentSum[k] = m.RunnerAdjustment[ia] + m.RunnerAdjustment[ib];
            float score = m.RunnerSpeed[ia] + m.RunnerAdjustment[ia];
            score = score + m.RunnerSpeed[ib];
            score = score + m.RunnerAdjustment[ib];
            t.PairScore[k] = score;
        }
    AppendBetScorePairLines(scoreLines_, key_.str(), t);
    SortTicketsDescending(t.PairScore, t.PairTicketList, t.PairTicketCount, sortScratch_);
    for (int k = 1; k <= t.PairTicketCount; ++k)
        t.PairTicketListAscending[static_cast<std::size_t>(k)] = t.PairTicketList[static_cast<std::size_t>(k)];
    Write(Kaime("UMARENSORT"), SortedPairContent(key_.str(), UmarenTag, t));
}

// The exacta order of each pair: the runner with the higher score first; equal scores keep the
// lower number first. Then the exacta sorted file.
void RaceRanker::TurnPairs() {
    const HorseMembers& m = s_.horses;
    TicketLists& t = s_.tickets;
    for (int k = 1; k <= t.PairTicketCount; ++k) {
        std::string& pair = t.PairTicketList[static_cast<std::size_t>(k)];
        const std::string_view a = std::string_view(pair).substr(0, 2), b = std::string_view(pair).substr(2, 2);
        if (m.RunnerScore.at(static_cast<std::size_t>(HorseOf(b))) >
            m.RunnerScore.at(static_cast<std::size_t>(HorseOf(a)))) {
            if (pair.size() == 4)
                std::rotate(pair.begin(), pair.begin() + 2, pair.end());
            else
                pair = std::string(b) + std::string(a);
        }
    }
    Write(Kaime("UMATANSORT"), SortedPairContent(key_.str(), UmatanTag, t));
}

// The trio tickets: every trio a < b < c in that order with its score line, then sorted by score
// with an ascending copy.
void RaceRanker::BuildTrios() {
    const HorseMembers& m = s_.horses;
    TicketLists& t = s_.tickets;
    const int n = s_.race.RunnerCount;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c) {
                const auto k = static_cast<std::size_t>(++t.TrioTicketCount);
                const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b),
                           ic = static_cast<std::size_t>(c);
                std::string& trio = t.TrioTicketList[k];
                trio.resize(6);
                PutTwoDigits(trio.data(), a);
                PutTwoDigits(trio.data() + 2, b);
                PutTwoDigits(trio.data() + 4, c);
                float speed = m.RunnerSpeed[ia] + m.RunnerSpeed[ib];
                speed = speed + m.RunnerSpeed[ic];
                float adjustment = m.RunnerAdjustment[ia] + m.RunnerAdjustment[ib];
                adjustment = adjustment + m.RunnerAdjustment[ic];
                t.TrioSpeedSum[k] = speed;
                t.TrioAdjustmentSum[k] = adjustment;
                t.TrioScore[k] = speed + adjustment;
            }
    AppendBetScoreTrioLines(scoreLines_, key_.str(), t);
    SortTicketsDescending(t.TrioScore, t.TrioTicketList, t.TrioTicketCount, sortScratch_);
    for (int k = 1; k <= t.TrioTicketCount; ++k)
        t.TrioTicketListAscending[static_cast<std::size_t>(k)] = t.TrioTicketList[static_cast<std::size_t>(k)];
}

// The trifecta order of each trio: its three runners in score order. Then the trifecta sorted
// file.
void RaceRanker::ReorderTrios() {
    TicketLists& t = s_.tickets;
    for (int k = 1; k <= t.TrioTicketCount; ++k)
        OrderTrioByScoreInPlace(t.TrioTicketList[static_cast<std::size_t>(k)], s_.horses.RunnerScore);
    Write(Kaime("SANRENTANSORT"), SortedTrioContent(key_.str(), SanrentanTag, t, trioScores_));
}

// The race in the main window's status box, after one pass of the event pump.
void RaceRanker::ShowRace() {
    const std::string venue = s_.race.CodeTable.VenueName(key_.venue()).value_or("");
    host_.PumpEvents();
    host_.SetText(kRaceStatusBox,
                  std::string(key_.date()) + Cp932ToUtf8Lossy(venue) + std::string(key_.race()) + "R予想中");
}

void RaceRanker::Run(int runnerCount) {
    ReadPayoutRecord();
    ResetDayWhenNew();

    // The per-race members re-created; the fixed arrays keep what they hold.
    s_.race.RunnerCount = runnerCount;
    s_.horses.Reset(runnerCount);
    s_.tickets.Reset(runnerCount);
    // Room for the score lines of every runner, pair and trio.
    const std::size_t n = static_cast<std::size_t>(runnerCount);
    scoreLines_.reserve((n + n * n / 2 + n * n * n / 6) * 72);

    // The runners, one record of the race file each.
    for (int h = 1; h <= runnerCount; ++h) FillRunner(h, raceFile_.View(static_cast<std::size_t>(h)));

    Spread();
    Rank();

    // The runner prediction and line-up files in predicted order.
    Write(Kaime("SORT"), RunnerPredictionContent(s_));
    Write(Kaime("LUPSORT"), RunnerLineupContent(s_));

    BuildPairs();
    ShowRace();
    Csv(BetCsvKind::Quinella);
    Csv(BetCsvKind::Wide);
    TurnPairs();
    Csv(BetCsvKind::Exacta);

    BuildTrios();
    // The race's runner, pair and trio score lines into the score file; then the trio sorted file.
    if (!startedScores_.contains(key_.str())) {
        const std::size_t failures = report_.problems.Of(RaceLoopReport::kFileFailure);
        Write(Kaime(), scoreLines_);
        if (report_.problems.Of(RaceLoopReport::kFileFailure) == failures) startedScores_.insert(key_.str());
    } else {
        Write(Kaime(), scoreLines_, true);
    }
    trioScores_ = TrioScoreTexts(s_.tickets);
    Write(Kaime("SANRENSORT"), SortedTrioContent(key_.str(), SanrenpukeTag, s_.tickets, trioScores_));
    Csv(BetCsvKind::Trio);
    ReorderTrios();
    Csv(BetCsvKind::Trifecta);
}

void MakeFolders(const AppFolder& app) {
    for (const char* folder : {"KAIME", "UMAREN", "WIDE", "UMATAN", "SANRENPUKU", "SANRENTAN"}) {
        std::error_code ec;
        std::filesystem::create_directories(app / folder, ec);
    }
}

}  // namespace

namespace {

// `raceFile` holds the race file, kept from race to race; `payout` the payout record read last.
bool RankRow(RunState& state, Host& host, RaceLoopReport& report, std::set<std::string>& startedScores,
             RecordFileImage& raceFile, std::string& payout) {
    const std::string& keyText = state.CurrentRaceKey();
    const auto key = RaceKey::From(keyText);
    if (!key) {
        report.problems.Add(RaceLoopReport::kSkippedRace, "レース " + std::to_string(state.race.CurrentRaceRow) + " 行目: RaceKey \"" + keyText +
                       "\" が 12 桁の数字ではありません");
        return false;
    }
    // The race file is read once: its record count and then its runners.
    raceFile.Load(RaceRunnerFilePath(state.Folder, *key));
    if (std::string failure = raceFile.ReadFailure(); !failure.empty()) {
        report.problems.Add(RaceLoopReport::kSkippedRace, std::move(failure));  // not ranked as a race without runners
        return false;
    }
    const std::size_t records = raceFile.Count();
    if (records > static_cast<std::size_t>(kMostRunners)) {
        report.problems.Add(RaceLoopReport::kSkippedRace, "レース " + key->str() + ": 出走馬のレコードが " + std::to_string(records) + " 件あり、" +
                       std::to_string(kMostRunners) + " 件を超えています");
        return false;
    }
    RaceRanker(state, host, report, *key, raceFile, startedScores, payout).Run(static_cast<int>(records));
    ++report.races;
    if (records == 0) ++report.racesWithoutRunners;
    return true;
}

// What a ranked race misses: the writers' files when its runners name no race; the day files,
// which its meeting names, when they name no meeting day (the writers of its own files write).
constexpr const char* kNoWriterFiles = "出馬表・買い目・予想ページなどのファイルを書き出していません: ";
constexpr const char* kLeftOutOfDayFiles =
    "日別ファイル（出馬表・買い目・的中率表・単複CSV・速度CSV・ブログ用ページ）にこのレースを書き出していません: ";

// The race in hand of the row just ranked: its runners from the race file, its header row and
// the payout record read for it.
RaceInHand RaceOfRow(const RunState& state, const RecordFileImage& raceFile, std::string_view payout) {
    std::vector<std::string_view> runners;
    runners.reserve(raceFile.Count());
    for (std::size_t h = 1; h <= raceFile.Count(); ++h) runners.push_back(raceFile.View(h));
    const auto row = static_cast<std::size_t>(state.race.CurrentRaceRow);
    const auto& headers = state.race.RaceHeaderTable;
    return MakeRaceInHand(std::move(runners), row >= 1 && row < headers.size() ? &headers[row] : nullptr, payout);
}

}  // namespace

RaceLoopReport RunRaceLoop(RunState& state, Host& host, const RaceDoneHook& raceDone) {
    RaceLoopReport report;
    MakeFolders(state.Folder);
    const int raceCount = state.race.RaceCount;

    // The score file of every listed race starts empty and each row of the race adds its lines:
    // the first row writes the file anew, later rows append, and a listed race that writes no
    // lines is emptied at the end.
    std::set<std::string> startedScores;
    RecordFileImage raceFile(RaceRunnerRecordLength);
    std::string payout;
    for (int row = 1; row <= raceCount; ++row) {
        state.race.CurrentRaceRow = row;
        bool ranked = false;
        try {
            ranked = RankRow(state, host, report, startedScores, raceFile, payout);
        } catch (const std::exception& e) {
            report.problems.Add(RaceLoopReport::kSkippedRace, "レース " + std::to_string(row) + " 行目: " + e.what());
        }
        // The per-race writers, for a race that has runners and whose runners name its date,
        // venue and race number.
        if (!ranked || state.race.RunnerCount == 0 || !raceDone) continue;
        // The race is ranked and its score, sorted and ticket files are written: the problems
        // below say what else it misses.
        const std::string predicted =
            "レース " + state.CurrentRaceKey() + "（" + std::to_string(row) + " 行目）は予想しましたが、";
        std::optional<RaceInHand> race;
        try {
            race.emplace(RaceOfRow(state, raceFile, payout));
        } catch (const std::invalid_argument& e) {
            report.problems.Add(RaceLoopReport::kPartlyWritten, predicted + kNoWriterFiles + e.what());
            continue;
        }
        // Its own files are written; the day files, which its meeting names, refuse it.
        try {
            race->Id();
        } catch (const NoMeetingDay& e) {
            report.problems.Add(RaceLoopReport::kPartlyWritten, predicted + kLeftOutOfDayFiles + e.what());
        }
        try {
            raceDone(state, *race);
        } catch (const std::exception& e) {
            report.problems.Add("レース " + std::to_string(row) + " 行目の書き出し: " + e.what());
        }
    }
    for (int row = 1; row <= raceCount && static_cast<std::size_t>(row) < state.race.RaceKeyList.size(); ++row) {
        const auto key = RaceKey::From(state.race.RaceKeyList[static_cast<std::size_t>(row)]);
        if (!key || !startedScores.insert(key->str()).second) continue;
        try {
            WriteFileBytes(KaimeFilePath(state.Folder, *key), "");
        } catch (const std::exception& e) {
            report.problems.Add(RaceLoopReport::kFileFailure, e.what());
        }
    }
    return report;
}

}  // namespace gf
