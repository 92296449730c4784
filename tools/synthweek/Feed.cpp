/*
 * Turns a generated week into the bytes of a feed and writes them to disk beside a settings file.
 * MakeFeed builds the files in memory from the week's races, horses and jockeys, taking the record
 * text from the functions of Records.h. WriteFeed puts such files into folders, and
 * WriteFeedAndSettings joins that with settings.ini as one install step. WriteInstallation makes
 * the week and hands the same week to each step in turn.
 */
#include "synthweek/Feed.h"

#include "common/FileIo.h"
#include "synthweek/Records.h"

#include <map>
#include <stdexcept>
#include <system_error>

namespace gf::synth {

namespace fs = std::filesystem;

std::vector<FeedFile> MakeFeed(const Week& week) {
    // Keyed by path, so races of the same day or month append to one file, and the last loop gives
    // the files in path order.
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
        // The first six characters of the date are year and month: 20240629 goes to
        // RACE1202406.txt.
        std::string& f = files["RACE/RACE1" + race.date.Text().substr(0, 6) + ".txt"];
        f += RaceDetailRecord(week, race, '7');
        for (const Run& run : race.runners)
            if (run.horse >= 0) f += HorseRunRecord(week, race, run, '7');
    }
    // This week's races, each race's ticket counts (H1, a kind the system skips) after its runners:
    // the cards ("2"), or in the results phase the results ("7") with the payouts, which have
    // taken the cards' place by the time a finished week is fetched.
    const bool results = week.options.phase == Phase::Results;
    for (const Race& race : week.races) {
        const char category = results ? '7' : '2';
        std::string& f = files[(results ? "RACE/RACE5" : "RACE/RACE2") + race.date.Text() + ".txt"];
        f += RaceDetailRecord(week, race, category);
        for (const Run& run : race.runners) f += HorseRunRecord(week, race, run, category);
        f += UnusedKindRecord(week, race, "H1", category);
        if (results) f += PayoutRecord(week, race);
    }
    // Masters. A retired horse's deletion record rides along in the larger weeks.
    std::string& um = files["RACE/RACE3UM.txt"];
    for (std::size_t h = 0; h < week.horses.size(); ++h) um += HorseMasterRecord(week, static_cast<int>(h));
    if (week.options.size != Size::Tiny && !week.horses.empty()) {
        // A copy of horse 0's master under category '9'. Ten characters replace ten at offset 11,
        // so the record keeps its length; for a horse born in 2021 the number becomes 2021199999,
        // which NewHorse would give only to the 99999th horse.
        std::string retired = HorseMasterRecord(week, 0, '9');
        retired.replace(11, 10, week.horses[0].pedigreeNumber.substr(0, 4) + "199999");
        um += retired;
    }
    std::string& ks = files["RACE/RACE4KS.txt"];
    for (std::size_t j = 0; j < week.jockeys.size(); ++j) ks += JockeyMasterRecord(week, static_cast<int>(j));
    std::vector<FeedFile> out;
    out.reserve(files.size());
    for (auto& [path, bytes] : files) out.push_back({path, std::move(bytes)});
    return out;
}

void MakeFolders(const fs::path& dir) {
    std::error_code ec;
    // An existing folder is no error here, so only ec is tested and repeated calls do no harm.
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error(FileFailure(dir, " を作れません", ec.value()));
}

void WriteFeed(const std::vector<FeedFile>& files, const fs::path& feedFolder) {
    for (const char* id : {"TOKU", "RACE", "TCVN", "RCVN"}) MakeFolders(feedFolder / id);
    for (const auto& f : files) {
        fs::path p = feedFolder / f.path;
        MakeFolders(p.parent_path());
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
    // JVFEED must match FeedFolder in SettingsIni. Writing the feed first also creates dir, which
    // settings.ini needs.
    WriteFeed(MakeFeed(week), dir / "JVFEED");
    WriteFileBytes(dir / "settings.ini", SettingsIni());
}

std::string OutFolderInUse(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_directory(status)) return dir.string() + " exists and is not a folder";
    const bool empty = fs::is_empty(dir, ec);
    if (ec) throw std::runtime_error(CannotRead(dir, ec.value()));
    if (!empty) return dir.string() + " is not empty: a second week written over the first would leave files of both";
    return {};
}

// Does not look at what dir already holds; a caller who needs an empty folder asks OutFolderInUse
// beforehand. A step that throws ends the run, and files written by earlier steps stay.
Week WriteInstallation(const fs::path& dir, const Options& options, const std::vector<InstallStep>& steps) {
    MakeFolders(dir);
    Week week = MakeWeek(options);
    for (const auto& step : steps) step(week, dir);
    return week;
}

}  // namespace gf::synth
