/*
 * Rewrites the stored week in place to its state before race day. RunDayBeforeFix first lets
 * StepRun and the store check refuse the job, then fixes the horses' entries, then the weather and
 * going of the races. The two fixes report trouble by throwing; the runner catches that, notes the
 * step as stopped and shows why. Nothing is rolled back, so records written before a failure stay
 * changed. Record numbers start at 1 throughout.
 */
#include "expanded/DayBeforeFix.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"

#include <exception>
#include <filesystem>
#include <unordered_set>

namespace gf {

namespace {

// `whole` must not be 0; the caller's loop runs only when there is at least one record. For
// example, 1 of 3 gives 33.
int Percent(std::size_t part, std::size_t whole) {
    return static_cast<int>(Int(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

void SetFineAndGood(std::string& race) {
    const RecordLayout& ra = RaceDetailRecordLayout();
    ra.Set(race, "WeatherCode", "1");
    ra.Set(race, "TurfGoingCode", "1");
    ra.Set(race, "DirtGoingCode", "1");
}

}  // namespace

EntriesFixResult FixDayBeforeEntries(const AppFolder& folder) {
    const RecordLayout& se = HorseRunRecordLayout();
    EntriesFixResult result;
    for (const std::string& item : ReadItemFile(folder / kHorseList.name).OrEmptyWhenMissing()) {
        const auto horse = PedigreeNumber::From(item);
        // Without a valid number no file path can be formed, so the item is only reported and the
        // loop goes on.
        if (!horse) {
            result.skippedHorses.Add(item);
            continue;
        }
        RecordFile runs(folder / HorseRunFileName(horse->str()), kHorseRunFileRecordLength);
        const std::size_t c = runs.Count();
        // Checked before the count is used, so an unreadable file is not taken for a horse without
        // runs.
        if (const std::string failure = runs.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
        if (c == 0) continue;
        std::string entry = runs.Read(c);
        // This week's entry is the last record, so with c = 5 the weight comes from record 4.
        // Record c - 1 is not changed, so a second run gives the same weight.
        if (c >= 2) se.Set(entry, "BodyWeight", se.Get(runs.Read(c - 1), "BodyWeight"));
        else se.Set(entry, "BodyWeight", kFirstStartBodyWeight);
        se.Set(entry, "TimeDifference", "0000");
        // A value of 0 means that no change was recorded, and the entry's present jockey stays.
        // The before-change fields themselves are left as they are.
        if (Val(se.Get(entry, "JockeyCodeBeforeChange")) != 0) {
            // Copies: Set writes into the record the views point into.
            const std::string code(se.Get(entry, "JockeyCodeBeforeChange"));
            const std::string name(se.Get(entry, "JockeyShortNameBeforeChange"));
            se.Set(entry, "JockeyCode", code);
            se.Set(entry, "JockeyShortName", name);
        }
        if (Val(se.Get(entry, "WeightCarriedBeforeChange")) != 0) {
            const std::string weight(se.Get(entry, "WeightCarriedBeforeChange"));
            se.Set(entry, "WeightCarried", weight);
        }
        runs.Write(c, entry);
        runs.Finish();
        // Counted only after Finish, so a horse whose write throws is not included.
        ++result.horsesFixed;
    }
    return result;
}

WeatherFixResult FixDayBeforeWeatherAndGoing(Host& host, const AppFolder& folder) {
    const RecordLayout& ra = RaceDetailRecordLayout();
    WeatherFixResult result;
    std::string unread;
    result.resultsWeek = IsResultsWeek(folder.path(), &unread);
    // An unreadable race file must stop the job here, since the kind of week decides which races
    // are changed.
    if (!unread.empty()) throw std::runtime_error(unread);

    // Stays empty in a card week, where the data category decides instead.
    std::unordered_set<std::string> paidRaces;
    if (result.resultsWeek) {
        // The week's race keys in payout order, a race delivered twice listed twice.
        const RecordFileImage payouts(folder / kWeekPayouts.name, kWeekPayouts.recordLength);
        if (const std::string failure = payouts.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
        const std::size_t count = payouts.Count();
        std::string lines;
        for (std::size_t n = 1; n <= count; ++n) {
            std::string key = RaceKeyText(payouts.View(n));
            // The line is built before the key is moved into the set. A race delivered twice gives
            // two lines and counts twice in payoutKeys, but is one entry in the set.
            lines += ItemLine().Text(key).Line();
            paidRaces.insert(std::move(key));
        }
        WriteFileBytes(folder / kRaceKeyList.name, lines);
        result.payoutKeys = count;
    }

    // Read whole, written back record by record where a race is fixed.
    const RecordFileImage read(folder / kRaceDetails.name, kRaceDetails.recordLength);
    if (const std::string failure = read.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    RecordFile races(folder / kRaceDetails.name, kRaceDetails.recordLength);
    const std::size_t m = read.Count();
    for (std::size_t i = 1; i <= m; ++i) {
        const std::string_view record = read.View(i);
        // Results week: a race without a payout record is left alone, whatever its data category.
        const bool fix = result.resultsWeek ? paidRaces.contains(RaceKeyText(record))
                                            : ra.Get(record, "DataCategory") == "1";
        if (fix) {
            // The view cannot be written to, so the race is changed in a copy and written back
            // under the same number.
            std::string race(record);
            SetFineAndGood(race);
            races.Write(i, race);
            ++result.racesFixed;
        }
        host.SetProgress(kDayBeforeBar, Percent(i, m), 100);
    }
    races.Finish();
    return result;
}

DayBeforeOutcome RunDayBeforeFix(Host& host, const AppFolder& folder) {
    DayBeforeOutcome outcome;
    host.SetProgress(kDayBeforeBar, 0, 100);
    // Ends the job without its end text: `message` shown, Text1 names `why`.
    const auto refuse = [&](const std::string& message, const std::string& why) {
        outcome.failure = why;
        host.Message(message);
        host.SetText(kDayBeforeStatusBox, std::string(kDayBeforeStoppedText) + "（" + outcome.failure + "）");
        return outcome;
    };
    const std::filesystem::path store = folder.path();
    StepRun step(store, RoadStep::DayBeforeFix);
    if (const std::string& refusal = step.Refusal(); !refusal.empty()) return refuse(refusal, refusal);
    // A horse's run file may be missing (a horse without runs).
    const std::string problem = WeekStoreProblem(store, {kHorseList, kRaceDetails});
    if (!problem.empty()) return refuse(LaterJobRefusal(StepJob(RoadStep::DayBeforeFix), problem), problem);
    try {
        // Begin comes after both refusals, so a refused run does not note the job as under way.
        step.Begin();
        outcome.entries = FixDayBeforeEntries(folder);
        outcome.weather = FixDayBeforeWeatherAndGoing(host, folder);
        step.End();
    } catch (const std::exception& e) {
        // Stopped takes the place of End, so the note goes on naming this job after a failure.
        step.Stopped(e.what());
        return refuse(std::string(StepJob(RoadStep::DayBeforeFix)) + "を中止しました。" + e.what(), e.what());
    }
    outcome.done = true;
    std::string text(kDayBeforeDoneText);
    // Skipped horses do not make the job fail: `done` is true, and the end text gives their count
    // and the first bad item, converted from CP932 to UTF-8 for display.
    if (outcome.entries.skippedHorses.Any())
        text += "（血統登録番号が不正なため " + std::to_string(outcome.entries.skippedHorses.count) + " 頭を除外: " +
                Cp932ToUtf8Lossy(outcome.entries.skippedHorses.First()) + "）";
    host.SetText(kDayBeforeStatusBox, text);
    return outcome;
}

}  // namespace gf
