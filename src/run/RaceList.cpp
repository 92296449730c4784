#include "run/RaceList.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "run/PayoutIndex.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace gf {

namespace {

// The fixed texts of the list item.
const std::string& Kanji(int which) {
    static const std::string texts[] = {Utf8ToCp932("年"), Utf8ToCp932("月"), Utf8ToCp932("日"), Utf8ToCp932("回")};
    return texts[which];
}
enum { Year, Month, Day, Meeting };

std::string TextOf(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// The twelve header texts of a race from its race-detail record. Columns 5 and 6 stay
// nullopt when the code table has no row, so the file gets nothing between the commas.
struct HeaderValues {
    std::array<std::string, 12> text;
    std::optional<std::string> raceType, ageCondition;
};

HeaderValues MakeHeader(const CodeTable& table, std::string_view record) {
    const RecordView ra(RaceDetailRecordLayout(), record);
    HeaderValues h;
    h.text[HeaderRaceKey] = RaceKeyText(record);
    h.text[HeaderRaceNumberValue] = std::to_string(Int(Val(ra("RaceNumber"))));
    h.text[HeaderPostTime] = std::string(ra("PostTime"));
    h.text[HeaderRaceNumber] = std::string(ra("RaceNumber"));
    // The first 12 characters of the name; none when they are all full-width blanks.
    std::string_view name = Cp932Left(ra("RaceName"), 12);
    std::string blanks;
    for (int i = 0; i < 12; ++i) blanks += "\x81\x40";
    h.text[HeaderRaceName] = name == blanks ? std::string() : std::string(name);
    h.raceType = table.LookUp("2005", ra("RaceConditionType"), 4);
    h.ageCondition = table.LookUp("2007", ra("RaceAgeConditions", 4), 2);
    h.text[HeaderGrade] = std::string(Cp932Left(TextOf(table.LookUp("2003", ra("RaceGrade"), 2)), 4));
    h.text[HeaderTrackLetter] = std::string(Cp932Left(TextOf(table.LookUp("2009", ra("TrackCode"), 3)), 1));
    h.text[HeaderDistance] = std::string(ra("Distance"));
    h.text[HeaderSpread] = "SD";
    h.text[HeaderWeatherGoing] = WeatherAndGoingName(table, ra("WeatherCode"), ra("TurfGoingCode"),
                                                     ra("DirtGoingCode"), ra("TrackCode"), kDirtCourses);
    return h;
}

std::string HeaderLine(const HeaderValues& h) {
    ItemLine line;
    for (std::size_t c = 0; c < h.text.size(); ++c) {
        if (c == HeaderRaceType)
            line.Value(h.raceType);
        else if (c == HeaderAgeCondition)
            line.Value(h.ageCondition);
        else
            line.Text(h.text[c]);
    }
    return line.Line();
}

// The row as the header file gives it back: the line's twelve items.
RaceHeaderRow RowFromLine(std::string_view line) {
    RaceHeaderRow row;
    const std::vector<std::string> items = ReadItems(line);
    for (std::size_t c = 0; c < 12 && c < items.size(); ++c) row[c] = items[c];
    return row;
}

// The List1 item: date, venue, meeting, day and race, "R", 9 blanks (card mode) or 10
// (results mode), then the RaceKey. Any race-level record has these fields at the same
// places, so the race-detail layout serves for payout records too.
std::string ListItem(std::string_view record, std::string_view venueName, bool results) {
    const RecordView r(RaceDetailRecordLayout(), record);
    const std::string_view monthDay = r("RaceMonthDay");
    std::string item;
    item += r("RaceYear");
    item += Kanji(Year);
    item += monthDay.substr(0, 2);
    item += Kanji(Month);
    item += monthDay.substr(monthDay.size() < 2 ? monthDay.size() : 2, 2);
    item += Kanji(Day);
    item += r("VenueCode");
    item += venueName;
    item += r("MeetingNumber");
    item += Kanji(Meeting);
    item += r("DayNumber");
    item += Kanji(Day);
    item += r("RaceNumber");
    item += 'R';
    item.append(results ? 10 : 9, ' ');
    item += RaceKeyText(record);
    return item;
}

class ListWriter {
public:
    ListWriter(RunState& state, RaceListReport& report, bool makeRunnerFiles)
        : state_(state), report_(report), makeRunnerFiles_(makeRunnerFiles) {
        std::error_code ec;
        std::filesystem::create_directories(state_.Folder / "SOKUDO", ec);
        std::filesystem::create_directories(state_.Folder / "RACE", ec);
    }

    // Deletes the race's runner file and creates it empty (unless the caller builds it whole).
    void RecreateRunnerFile(const std::string& raceKey) {
        if (!makeRunnerFiles_) return;
        const auto path = state_.Folder / ("RACE\\" + raceKey + ".dat");
        try {
            std::error_code ec;
            std::filesystem::remove(path, ec);  // a missing file is no error
            WriteFileBytes(path, "");
        } catch (const std::exception& e) {
            report_.problems.Add(RaceListReport::kFileFailure, e.what());
        }
    }

    void Write(std::string_view name, const std::string& content) {
        try {
            WriteFileBytes(state_.Folder / name, content);
        } catch (const std::exception& e) {
            report_.problems.Add(RaceListReport::kFileFailure, e.what());
        }
    }

    // The RaceId line, when the RaceId has its form.
    void AddRaceId(std::string_view record, std::size_t recordNumber) {
        if (auto id = RaceIdOf(record)) {
            raceIds += id->str() + "\r\n";
        } else {
            report_.problems.Add(RaceListReport::kSkippedRaceId, std::string(kRaceDetails.name) + " のレコード " + std::to_string(recordNumber) +
                            ": RaceId が 16 桁の数字ではありません");
        }
    }

    // Header row `row` from a race-detail record: its line of the header file, its RACEID line
    // and the row of RaceHeaderTable as the file gives it back.
    void AddHeader(std::size_t row, std::string_view record, std::size_t recordNumber) {
        const std::string line = HeaderLine(MakeHeader(state_.race.CodeTable, record));
        headers += line;
        AddRaceId(record, recordNumber);
        state_.race.RaceHeaderTable[row] = RowFromLine(line);
    }

    std::string raceKeys, headers, raceIds;

private:
    RunState& state_;
    RaceListReport& report_;
    bool makeRunnerFiles_;
};

}  // namespace

std::string WeatherAndGoingName(const CodeTable& table, std::string_view weatherCode, std::string_view turfGoingCode,
                                std::string_view dirtGoingCode, std::string_view trackCode,
                                const TrackBand& dirt) {
    return TextOf(table.LookUp("2011", weatherCode, 2)) +
           TextOf(table.LookUp("2010", dirt.HasText(trackCode) ? dirtGoingCode : turfGoingCode, 2));
}

namespace {

// Card mode: the races of data categories "2".."6" of the race-detail file; a race met again
// takes its later record but keeps its first place.
void ListCardRaces(RunState& state, RaceListReport& report, const RecordFileImage& raFile, ListWriter& out) {
    auto& race = state.race;
    std::vector<std::string> keys;
    std::vector<std::size_t> recordOf;
    std::map<std::string, std::size_t> placeOf;
    for (std::size_t r = 1, raCount = raFile.Count(); r <= raCount; ++r) {
        const std::string_view record = raFile.View(r);
        const std::string_view category = RaceDetailRecordLayout().Get(record, "DataCategory");
        if (category < std::string_view("2") || category > std::string_view("6")) continue;
        auto key = RaceKeyOf(record);
        if (!key) {
            report.problems.Add(RaceListReport::kSkippedRecord, std::string(kRaceDetails.name) + " のレコード " + std::to_string(r) +
                           ": RaceKey が 12 桁の数字ではありません");
            continue;
        }
        auto [it, isNew] = placeOf.emplace(key->str(), keys.size());
        if (isNew) {
            keys.push_back(key->str());
            recordOf.push_back(r);
        } else {
            recordOf[it->second] = r;
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t row = i + 1;
        const std::string_view record = raFile.View(recordOf[i]);
        race.RaceCount = static_cast<int>(row);
        race.VenueNameText = TextOf(race.CodeTable.VenueName(RaceDetailRecordLayout().Get(record, "VenueCode")));
        race.RaceKeyList.push_back(keys[i]);
        race.RaceHeaderTable.emplace_back();
        out.AddHeader(row, record, recordOf[i]);
        out.raceKeys += ItemLine().Text(keys[i]).Line();
        out.RecreateRunnerFile(keys[i]);
        race.List1.push_back({ListItem(record, race.VenueNameText, false), keys[i]});
    }
}

// Results mode: the races of the payout file in its order, each with its header row from the
// last race-detail record of the same race.
void ListResultsRaces(RunState& state, RaceListReport& report, const RecordFileImage& raFile, ListWriter& out) {
    auto& race = state.race;
    race.PayoutRecordOfRow.assign(1, 0);
    const PayoutIndex& hrFile = state.WeekPayouts();
    const std::size_t hrCount = hrFile.Count();
    for (std::size_t r = 1; r <= hrCount; ++r) {
        const std::string payout = hrFile.Record(r);
        const std::string_view record = payout;
        auto key = RaceKeyOf(record);
        if (!key) {
            report.problems.Add(RaceListReport::kSkippedRecord, std::string(kWeekPayouts.name) + " のレコード " + std::to_string(r) +
                           ": RaceKey が 12 桁の数字ではありません");
            continue;
        }
        race.RaceCount += 1;
        race.VenueNameText = TextOf(race.CodeTable.VenueName(PayoutRecordLayout().Get(record, "VenueCode")));
        race.RaceKeyList.push_back(key->str());
        race.PayoutRecordOfRow.push_back(r);
        race.RaceHeaderTable.emplace_back();
        out.raceKeys += ItemLine().Text(key->str()).Line();
        out.RecreateRunnerFile(key->str());
        race.List1.push_back({ListItem(record, race.VenueNameText, true), key->str()});
    }
    std::map<std::string, std::size_t> lastRecordOf;
    for (std::size_t r = 1, raCount = raFile.Count(); r <= raCount; ++r) lastRecordOf[RaceKeyText(raFile.View(r))] = r;
    for (std::size_t row = 1; row <= static_cast<std::size_t>(race.RaceCount); ++row) {
        auto it = lastRecordOf.find(race.RaceKeyList[row]);
        if (it == lastRecordOf.end()) {
            report.problems.Add(RaceListReport::kRaceWithoutHeader, "レース " + race.RaceKeyList[row] + " のレコードが " + std::string(kRaceDetails.name) + " にありません");
            continue;
        }
        out.AddHeader(row, raFile.View(it->second), it->second);
    }
}

// Why a run lists no race: the file it lists from holds none, or (card mode) no race detail is
// of a data category the card lists, "2" to "6" (the categories met are counted).
std::string WhyNothingListed(bool resultsMode, const RecordFileImage& raFile) {
    std::string text = "今週のレースを1件も一覧にできませんでした。";
    if (resultsMode) return text + std::string(kWeekPayouts.name) + " に払戻のレコードがありません。";
    if (raFile.Count() == 0) return text + std::string(kRaceDetails.name) + " にレース詳細のレコードがありません。";
    std::map<std::string, std::size_t> categories;
    for (std::size_t r = 1; r <= raFile.Count(); ++r)
        ++categories[std::string(RaceDetailRecordLayout().Get(raFile.View(r), "DataCategory"))];
    text += std::string(kRaceDetails.name) + " のレース詳細 " + std::to_string(raFile.Count()) +
            " 件に、出馬表に載せるデータ区分 2〜6 のものがありません（";
    bool first = true;
    for (const auto& [category, count] : categories) {
        text += (first ? "区分 \"" : "、\"") + category + "\" " + std::to_string(count) + " 件";
        first = false;
    }
    return text + "）。";
}

}  // namespace

RaceListReport ListRaces(RunState& state, bool makeRunnerFiles) {
    RaceListReport report;
    auto& race = state.race;

    race.CurrentRaceRow = 0;

    race.ResultsFinal = 0;
    race.RaceCount = 0;
    race.RaceKeyList.assign(1, std::string());
    race.RaceHeaderTable.assign(1, RaceHeaderRow{});
    race.PayoutRecordOfRow.clear();
    race.List1.clear();

    // The files read whole come first: one there that cannot be read ends the list before it
    // writes anything (a missing one reads as empty).
    const auto codeTable = race.CodeTable.Load(state.Folder / "JRACODE\\CodeTable.csv");
    if (codeTable.Unreadable()) {
        report.unread = codeTable.Error().Message();
        return report;
    }
    report.codeTableLoaded = static_cast<bool>(codeTable);
    if (!report.codeTableLoaded)
        report.problems.Add(RaceListReport::kCodeTable, "JRACODE/CodeTable.csv がないか、読み込めません");
    else if (!race.CodeTable.Problem().empty())
        report.codeTableProblem = "JRACODE/CodeTable.csv: " + race.CodeTable.Problem();

    const RecordFileImage raFile(state.Folder / kRaceDetails.name, kRaceDetails.recordLength);
    if (std::string failure = raFile.ReadFailure(); !failure.empty()) {
        report.unread = std::move(failure);
        return report;
    }
    // The payouts, read once for the run (results mode lists from them, every race reads its own).
    try {
        state.WeekPayouts();
    } catch (const std::runtime_error& e) {
        report.unread = e.what();
        return report;
    }

    // The mode: the last race-detail record alone decides.
    const std::size_t raCount = raFile.Count();
    if (raCount > 0) {
        if (RaceDetailRecordLayout().Get(raFile.View(raCount), "DataCategory") == "7") race.ResultsFinal = 1;
    }

    ListWriter out(state, report, makeRunnerFiles);
    if (race.ResultsFinal == 1)
        ListResultsRaces(state, report, raFile, out);
    else
        ListCardRaces(state, report, raFile, out);

    if (race.RaceCount == 0) report.nothingListed = WhyNothingListed(race.ResultsFinal == 1, raFile);

    // The three list files, in row order.
    out.Write(kRaceKeyList.name, out.raceKeys);
    out.Write(kRaceHeaderList.name, out.headers);
    out.Write("SOKUDO\\RACEID.txt", out.raceIds);
    return report;
}

}  // namespace gf
