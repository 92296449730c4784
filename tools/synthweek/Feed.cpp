#include "synthweek/Feed.h"

#include "common/ItemText.h"
#include "synthweek/Records.h"

#include <map>

namespace gf::synth {

namespace fs = std::filesystem;

std::vector<FeedFile> MakeFeed(const Week& week) {
    std::map<std::string, std::string> files;

    // Entries of the named races, days before the cards.
    for (const Race& race : week.races) {
        if (!race.special) continue;
        std::string& f = files["TOKU/TOKU" + race.date.Text() + ".txt"];
        f += RaceDetailRecord(week, race, '1');
        for (const Run& run : race.runners) f += HorseRunRecord(week, race, run, '1');
    }
    // Past races with the runs of this week's horses.
    for (const Race& race : week.pastRaces) {
        std::string& f = files["RACE/RACE1" + race.date.Text().substr(0, 6) + ".txt"];
        f += RaceDetailRecord(week, race, '7');
        for (const Run& run : race.runners)
            if (run.horse >= 0) f += HorseRunRecord(week, race, run, '7');
    }
    // This week's cards, each race's ticket counts (H1, a kind the system skips) after its runners.
    for (const Race& race : week.races) {
        std::string& f = files["RACE/RACE2" + race.date.Text() + ".txt"];
        f += RaceDetailRecord(week, race, '2');
        for (const Run& run : race.runners) f += HorseRunRecord(week, race, run, '2');
        f += UnusedKindRecord(week, race, "H1", '2');
    }
    // Masters. A retired horse's deletion record rides along in the larger weeks.
    std::string& um = files["RACE/RACE3UM.txt"];
    for (std::size_t h = 0; h < week.horses.size(); ++h) um += HorseMasterRecord(week, static_cast<int>(h));
    if (week.options.size != Size::Tiny && !week.horses.empty()) {
        std::string retired = HorseMasterRecord(week, 0, '9');
        retired.replace(11, 10, week.horses[0].pedigreeNumber.substr(0, 4) + "199999");
        um += retired;
    }
    std::string& ks = files["RACE/RACE4KS.txt"];
    for (std::size_t j = 0; j < week.jockeys.size(); ++j) ks += JockeyMasterRecord(week, static_cast<int>(j));
    // Results and payouts.
    if (week.options.phase == Phase::Results) {
        for (const Race& race : week.races) {
            std::string& f = files["RACE/RACE5" + race.date.Text() + ".txt"];
            f += RaceDetailRecord(week, race, '7');
            for (const Run& run : race.runners) f += HorseRunRecord(week, race, run, '7');
            f += PayoutRecord(week, race);
        }
    }

    std::vector<FeedFile> out;
    out.reserve(files.size());
    for (auto& [path, bytes] : files) out.push_back({path, std::move(bytes)});
    return out;
}

void WriteFeed(const std::vector<FeedFile>& files, const fs::path& feedFolder) {
    for (const char* id : {"TOKU", "RACE", "TCVN", "RCVN"}) fs::create_directories(feedFolder / id);
    for (const auto& f : files) {
        fs::path p = feedFolder / f.path;
        fs::create_directories(p.parent_path());
        WriteFileBytes(p, f.bytes);
    }
}

std::string SettingsIni() {
    return "[JVLink]\n"
           "FeedFolder=JVFEED\n"
           "SaveFolder=JVSAVE\n"
           "AllLocal=false\n"
           "SoftwareId=00000000/00000000/GABLEFERN/ver.20240629\n"
           "OddsSoftwareId=00000000/00000000/GABLEFERNTHISWEEKN/ver.20240629\n"
           "\n"
           "[Web]\n"
           "HitRateBlogUrl=https://example.invalid/hit-rate/\n"
           "FactorWeightSiteUrl=https://example.invalid/factor-weights/\n";
}

void WriteFeedAndSettings(const Week& week, const fs::path& dir) {
    WriteFeed(MakeFeed(week), dir / "JVFEED");
    WriteFileBytes(dir / "settings.ini", SettingsIni());
}

Week WriteInstallation(const fs::path& dir, const Options& options, const std::vector<InstallStep>& steps) {
    fs::create_directories(dir);
    Week week = MakeWeek(options);
    for (const auto& step : steps) step(week, dir);
    return week;
}

}  // namespace gf::synth
