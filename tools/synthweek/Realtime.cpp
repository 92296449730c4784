/*
 * Builds the race-day files of withdrawals, cancellations and results by walking the races once
 * and appending records to a map keyed by path. A cancelled race yields only its cancellation;
 * other races can add scratched runners and, once run, their results and payouts. The chosen races
 * are recognised by address, so the pointers must refer to the same Week that is being walked.
 */
#include "synthweek/Realtime.h"

#include "synthweek/Records.h"

#include <map>
#include <string>

namespace gf::synth {

namespace {

const Race* ScratchedInCardPhase(const Week& week) {
    if (week.days.empty()) return nullptr;
    for (const Race& race : week.races)
        if (race.date == week.days.back() && !race.runners.empty()) return &race;
    return nullptr;
}

}  // namespace

const Race* CancelledRace(const Week& week) {
    if (week.days.empty()) return nullptr;
    const Race* chosen = nullptr;
    const Race* last = nullptr;
    for (const Race& race : week.races) {
        if (race.date != week.days.back()) continue;
        last = &race;
        // Overwritten by each later named race, so the last one wins.
        if (race.special) chosen = &race;
    }
    return chosen ? chosen : last;
}

std::vector<FeedFile> MakeRealtimeFeed(const Week& week, const RealtimeOptions& options) {
    const bool results = week.options.phase == Phase::Results;
    // An explicit option overrides the phase, so results data can have a cancellation too.
    const bool cancel = options.cancel.value_or(!results);
    const Race* cancelled = cancel ? CancelledRace(week) : nullptr;
    const Race* cardScratch = !results && options.scratch ? ScratchedInCardPhase(week) : nullptr;

    std::map<std::string, std::string> files;
    for (const Race& race : week.races) {
        const std::string date = race.date.Text();
        if (&race == cancelled) {
            // The map creates a file on first use, so a day without news gets none.
            std::string& news = files["0B12/" + date + "1.txt"];
            news += RaceDetailRecord(week, race, '9');
            for (const Run& run : race.runners) news += HorseRunRecord(week, race, run, '9');
            // Keeps a cancelled race from also delivering scratches or results.
            continue;
        }
        if (options.scratch) {
            for (const Run& run : race.runners) {
                const bool scratched = results ? run.scratched : (&race == cardScratch && &run == &race.runners.back());
                if (scratched) files["0B12/" + date + "1.txt"] += HorseRunRecord(week, race, run, '9');
            }
        }
        if (results && race.run) {
            std::string& day = files["0B12/" + date + "2.txt"];
            day += RaceDetailRecord(week, race, '7');
            for (const Run& run : race.runners) day += HorseRunRecord(week, race, run, '7');
            day += PayoutRecord(week, race);
        }
    }

    std::vector<FeedFile> out;
    out.reserve(files.size());
    for (auto& [path, bytes] : files) out.push_back({path, std::move(bytes)});
    return out;
}

void WriteRealtimeFeed(const Week& week, const std::filesystem::path& dir) {
    // Requested on its own because the feed may contain no file at all.
    MakeFolders(dir / "JVFEED" / "0B12");
    WriteFeed(MakeRealtimeFeed(week), dir / "JVFEED");
}

}  // namespace gf::synth
