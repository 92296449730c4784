#pragma once
// A synthetic week as a JV-Link feed folder and as a whole installation folder.
//
// Feed layout (read by the file-backed JV-Link stand-in):
//   TOKU/TOKU<date>.txt      entries ("1") of the named races of each day
//   RACE/RACE1<yyyymm>.txt   past races of a month: RA then the week's horses' SE ("7")
//   RACE/RACE2<date>.txt     card phase: this week's cards, RA, SE ("2") and H1 (ticket counts, a
//                            kind the system skips, as real feeds carry) per race
//   RACE/RACE3UM.txt         horse masters        RACE/RACE4KS.txt   jockey masters
//   RACE/RACE5<date>.txt     results phase: this week's results, RA, SE ("7"), H1 and HR per
//                            race; like a finished week's feed it carries no card ("2") of them
// TCVN and RCVN are left empty; odds and real-time folders are added by further steps.
#include "synthweek/Week.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gf::synth {

struct FeedFile {
    std::string path;   // relative to the feed folder, "/" separated
    std::string bytes;  // records, CP932, CR LF
};

// The feed files of a week, in path order.
std::vector<FeedFile> MakeFeed(const Week& week);
// Makes a folder and the missing folders above it. Throws std::runtime_error in the program's
// words ("<folder> を作れません: <reason>") when it cannot.
void MakeFolders(const std::filesystem::path& dir);

// Writes the files under `feedFolder`, making the folders (TCVN and RCVN too). Throws
// std::runtime_error naming the file when one cannot be written.
void WriteFeed(const std::vector<FeedFile>& files, const std::filesystem::path& feedFolder);

// settings.ini of a generated installation (INI form): the stand-in pointed at JVFEED with a
// save folder JVSAVE, placeholder software identifiers and example.invalid web addresses.
std::string SettingsIni();

// One part of an installation written from the week into the installation folder. Further
// parts (factor-weight set, code table, odds, real-time data) are steps of their own.
using InstallStep = std::function<void(const Week& week, const std::filesystem::path& dir)>;

// The feed in <dir>/JVFEED and <dir>/settings.ini.
void WriteFeedAndSettings(const Week& week, const std::filesystem::path& dir);

// Why `dir` cannot take a new installation: it exists and is not an empty folder, so files of
// an earlier week would stay beside the new ones. Empty when it can. Throws std::runtime_error
// in the program's words when the folder cannot be read.
std::string OutFolderInUse(const std::filesystem::path& dir);

// Makes the week of `options` and runs the steps on it in order (by default the feed and
// the settings). Gives the week made.
Week WriteInstallation(const std::filesystem::path& dir, const Options& options,
                       const std::vector<InstallStep>& steps = {WriteFeedAndSettings});

}  // namespace gf::synth
