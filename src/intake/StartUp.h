#pragma once
// The start-up work of the main window and the small jobs of its buttons that need no other
// window: the factor-weight check, the web buttons and the JV-Link settings button.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/StagedFiles.h"
#include "common/StepNotes.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

class JvLink;

// The 19 output folders made at start-up, in the order they are made.
extern const char* const kOutputFolders[19];
// The real-time files left from the previous run, in the order they are deleted.
extern const char* const kRealtimeFiles[8];

// The marker file of the installed factor-weight set.
inline constexpr std::string_view kFactorWeightMarker = "OPTION1N\\KYOSOBA.dat";
// A missing set without an installer: the message (after the folder) and Label1's caption.
inline constexpr std::string_view kNoFactorWeightMessage =
    "に予想因子ウエイト（OPTION1N フォルダ）がありません。予想因子ウエイトをこのフォルダに展開して下さい。"
    "gf-synthweek --out <新しいフォルダ> で、生成した一週間分のデータと予想因子ウエイトの入ったフォルダを作れます。";
inline constexpr std::string_view kNoFactorWeightCaption =
    "まだ、予想因子ウエイトが展開されていません。インストールフォルダの OPTION1N に展開して下さい。";
// The factor-weight set is reported as old beyond this many days.
inline constexpr int kFactorWeightMaxAgeDays = 1000;

inline constexpr std::string_view kLabel1 = "VKQF1THISWEEKNZ.Label1";
inline constexpr std::string_view kText2 = "VKQF1THISWEEKNZ.Text2";
// Label colours: pink while the set is missing, light green once it is found.
inline constexpr unsigned kLabelPink = 0xFF80FF;
inline constexpr unsigned kLabelGreen = 0x80FF80;

// True when the factor-weight installer `installerProgram` (a file under the folder) is there:
// only then do the messages of a missing set speak of the self-extracting installer.
bool InstallerPresent(const AppFolder& app, std::string_view installerProgram);

// Last-modified time of a file; nullopt when it does not exist.
std::optional<std::chrono::system_clock::time_point> FileModifiedTime(const std::filesystem::path& path);
// Whole calendar days (local time) from the date of `then` to the date of `now`.
int CalendarDaysBetween(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now);
// Local date and time as "yyyy/MM/dd H:mm:ss".
std::string DateTimeText(std::chrono::system_clock::time_point t);
// Label1's caption for an installed set dated `made`.
std::string FactorWeightInstalledCaption(std::chrono::system_clock::time_point made);

struct StartUpOutcome {
    bool factorWeightFound = false;
    int factorWeightAgeDays = 0;   // 0 when the set is missing
    int foldersMade = 0;
    int realtimeFilesDeleted = 0;
    // What was found of a switch of store files cut off in an earlier run.
    SwitchRecovery::Outcome storeSwitch = SwitchRecovery::Outcome::None;
    // The steps of the road an earlier run left cut off (named in one message).
    std::vector<RoadStep> cutOffSteps;
};

// Finishes or undoes a switch of the weekly files or of an odds set that a download's commit
// left unfinished (a kill, a power cut), so the set is all last week's or all this week's, and
// says in one message which it kept (a switch whose record was cut off had not started: every
// file is as it was). A switch that cannot be carried out is left alone and named with what the
// user can do; the jobs then refuse the store.
SwitchRecovery RecoverStoreSwitch(const AppFolder& app, Host& host);

// The window's load work: first the recovery of a cut-off store switch and the message naming
// the steps left cut off, then folders,
// factor-weight check and age check, deletion of the real-time files, the Text2 hint. Every
// failing step is skipped. A missing set is reported with the self-extracting installer's texts
// when `installerProgram` (under the folder) exists, and otherwise with where the set belongs
// and how to make a generated one.
StartUpOutcome RunStartUp(const AppFolder& app, Host& host,
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                          std::string_view installerProgram = {});

// The check of ③ before the expanded-structure window: true when the set is installed (label
// updated); false after the message, when the program must end.
bool CheckFactorWeightForExpansion(const AppFolder& app, Host& host);

// True for an address the web buttons may open: http or https only, so no other scheme or
// local path reaches the desktop's open operation.
bool IsWebAddress(std::string_view url);
// Opens a configured web address when it is one; false when it was refused or not opened.
bool OpenWebAddress(Host& host, std::string_view url);

// The settings button: JV-Link's settings dialog; -1 brings the failure message.
void OpenJvLinkSettings(JvLink& jvLink, Host& host);

}  // namespace gf
