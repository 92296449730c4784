/*
 * Settles what an earlier run left behind, prepares the program folder and tells the user what is
 * missing, all through the host's messages and labels. RunStartUp is the main path: it recovers
 * the store switch before it reads the step note and gathers the findings in a StartUpOutcome. For
 * the factor-weight check, FileModifiedTime supplies the marker's time, CalendarDaysBetween its
 * age and DateTimeText its printed form, the last two in local time. The functions for single
 * buttons keep no state between calls.
 */
#include "intake/StartUp.h"

#include "common/StagedFiles.h"
#include "intake/JvLink.h"
#include "intake/OddsDownload.h"
#include "intake/WeeklyDownload.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <system_error>

namespace gf {

const char* const kOutputFolders[19] = {
    "KAIME",     "RACE",       "SHUTSUBAHYO", "TEKICHU",         "TANFUKU",            "TANFUKU2",
    "UMAGOTOEXTHISWEEKN",      "UMAGOTOTHISWEEKN",                 "TANSHO",             "FUKUSHO",
    "UMAREN",    "UMATAN",     "SANRENPUKU",  "SANRENTAN",       "WIDE",               "SOKUDO",
    "hoshi_garnet_wp",         "hoshi_garnet_yosou",               "hoshi_garnet_pdf",
};

const char* const kRealtimeFiles[8] = {
    "SERIALTIME.dat", "HRRIALTIME.dat", "RARIALTIME.dat", "O1RIALTIME.dat",
    "O2RIALTIME.dat", "O4RIALTIME.dat", "O5RIALTIME.dat", "O6RIALTIME.dat",
};

namespace {

// localtime_r fills the caller's own struct, where localtime would share one static buffer.
std::tm LocalTime(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

// tm counts years from 1900 and months from 0, so 124, 2 and 5 become 5 March 2024. The sys_days
// value serves as a plain day number for the local date, not as a point in UTC.
std::chrono::sys_days LocalDate(std::chrono::system_clock::time_point t) {
    std::tm tm = LocalTime(t);
    return std::chrono::sys_days(std::chrono::year(tm.tm_year + 1900) / std::chrono::month(tm.tm_mon + 1) /
                                 std::chrono::day(tm.tm_mday));
}

std::vector<std::string> NamesOf(OddsDownloadKind kind) {
    std::vector<std::string> names;
    for (const auto& f : OddsTextFilesOf(kind)) names.emplace_back(f.file);
    return names;
}

}  // namespace

SwitchRecovery RecoverStoreSwitch(const AppFolder& app, Host& host) {
    // The lists keep the order of their tables, because r.names is compared with them as a whole:
    // the same names in another order would count as an unknown set.
    std::vector<std::string> week;
    for (const auto& f : kWeeklyFiles) week.emplace_back(f.name);
    const std::vector<std::string> odds = NamesOf(OddsDownloadKind::Odds), trifecta = NamesOf(OddsDownloadKind::Trifecta);
    const std::filesystem::path folder = app.path();
    const SwitchRecovery r = RecoverSwitch(folder, {week, odds, trifecta});
    using Outcome = SwitchRecovery::Outcome;
    if (r.outcome == Outcome::None) return r;
    const bool isWeek = r.names == week, isOdds = r.names == odds || r.names == trifecta;
    // A set that matches no list gets the general word for a download.
    const std::string what = isWeek ? "今週開催取得" : isOdds ? "オッズ取得" : "取得";
    const std::string cut = "前回の" + what + "はファイルの切り替えの途中で終了していました。";
    // A switch of no known set had not started: every file is as it was, the week's and the odds'.
    auto held = [&](const std::vector<std::string>& names) {
        // One existing file is enough to call a set held, and a lookup error counts as absent
        // instead of throwing.
        std::error_code ec;
        for (const auto& name : names)
            if (std::filesystem::exists(folder / name, ec)) return true;
        return false;
    };
    const bool weekHeld = held(week), oddsHeld = held(odds) || held(trifecta);
    // The outcome None has already returned, so each path from here shows exactly one message.
    switch (r.outcome) {
    case Outcome::RolledForward:
        host.Message(cut + (isWeek ? "新しく取得した今週開催データへの切り替えを済ませました。"
                                   : "新しく取得したオッズデータへの切り替えを済ませました。"));
        break;
    case Outcome::NotStarted:
    case Outcome::RolledBack:
        // For a known set the note on the kept data is enough. For an unknown one the notes depend
        // on which files are really there, and may be both, one or a plain statement that nothing
        // was touched.
        if (isWeek || isOdds)
            host.Message(cut + std::string(isWeek ? kKeptWeekNote : kKeptOddsNote));
        else if (weekHeld || oddsHeld)
            host.Message(cut + "切り替えはまだ始まっていませんでした。" + std::string(weekHeld ? kKeptWeekNote : "") +
                         std::string(oddsHeld ? kKeptOddsNote : ""));
        else
            host.Message(cut + "切り替えはまだ始まっていませんでした。ファイルはそのまま残しています。");
        break;
    // The switch can go neither way. The text gives the cause, the commit record to delete if the
    // cause cannot be removed, and the download to repeat afterwards, which is both downloads when
    // the set is unknown.
    default:
        host.Message(cut + "切り替えを終えることも戻すこともできないため、ファイルはそのままにしてあります。（" + r.problem + "）" +
                     "括弧内の原因を取り除いてから、プログラムを起動し直して下さい。取り除けないときは " +
                     (folder / kCommitRecordName).string() + " を削除してから、" +
                     (isWeek ? "①今週開催取得" : isOdds ? "今週オッズ取得" : "①今週開催取得と今週オッズ取得") +
                     "をやり直して下さい。削除したときは、やり直すまで他の処理を行わないで下さい。");
        break;
    }
    return r;
}

std::optional<std::chrono::system_clock::time_point> FileModifiedTime(const std::filesystem::path& path) {
    struct stat st {};
    // Every failure of stat gives nullopt, so a file that cannot be reached is treated like a
    // missing one.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    auto since = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    // The sum is in nanoseconds, and the cast brings it to the clock's own resolution, which may
    // be coarser.
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// Counts changes of date, not spans of 24 hours: from 23:50 to 00:10 the next day is 1. A marker
// dated in the future gives a negative number, which never exceeds the age limit.
int CalendarDaysBetween(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now) {
    return static_cast<int>((LocalDate(now) - LocalDate(then)).count());
}

std::string DateTimeText(std::chrono::system_clock::time_point t) {
    std::tm tm = LocalTime(t);
    char text[40];
    // The hour has no leading zero while minutes and seconds do, as in "2024/03/05 9:07:02".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string FactorWeightInstalledCaption(std::chrono::system_clock::time_point made) {
    return "予想因子ウエイトは展開されています。作成日は " + DateTimeText(made) +
           " です。これより新しい日付の予想因子ウエイトがあれば展開して上書きして下さい。無ければそのまま続行して下さい。"
           "新しい日付のバージョンまたは最新因子ウエイトはサポートサイトよりダウンロードして下さい。";
}

bool InstallerPresent(const AppFolder& app, std::string_view installerProgram) {
    std::error_code ec;
    // The empty name is tested first, because joined to the folder it would not name an installer.
    // A folder with the installer's name does not count.
    return !installerProgram.empty() && std::filesystem::is_regular_file(app / installerProgram, ec);
}

StartUpOutcome RunStartUp(const AppFolder& app, Host& host, std::chrono::system_clock::time_point now,
                          std::string_view installerProgram) {
    StartUpOutcome out;
    out.storeSwitch = RecoverStoreSwitch(app, host).outcome;
    try {
        // An absent note is replaced by an empty one, so it leads to no message. An unreadable
        // note throws, is reported below, and start-up goes on.
        const StepNote note = ReadStepNote(app.path()).value_or(StepNote{});
        for (const StepNote::Open& open : note.open) out.cutOffSteps.push_back(open.step);
        if (!note.open.empty()) host.Message(CutOffStepsMessage(note));
    } catch (const std::runtime_error& e) {
        host.Message(UnreadableStepNoteMessage(e.what()));
    }

    for (const char* name : kOutputFolders) {
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so only new ones are
        // counted. The error code keeps one failure from stopping the rest.
        if (std::filesystem::create_directory(app / name, ec)) ++out.foldersMade;
    }

    auto made = FileModifiedTime(app / kFactorWeightMarker);
    if (made) {
        out.factorWeightFound = true;
        host.SetColor(kLabel1, kLabelGreen);
        host.SetText(kLabel1, FactorWeightInstalledCaption(*made));
        out.factorWeightAgeDays = CalendarDaysBetween(*made, now);
    } else if (InstallerPresent(app, installerProgram)) {
        host.Message(app.str() + "自己解凍EXEにある展開先の指定をクリックして予想因子パラメータをセットして下さい。");
        host.SetText(kLabel1,
                     "まだ、予想因子ウエイトが展開されていません。自己解凍EXEにある展開先の指定をクリックして起動させて下さい。");
    } else {
        host.Message(app.str() + std::string(kNoFactorWeightMessage));
        host.SetText(kLabel1, kNoFactorWeightCaption);
    }
    // The age stays 0 when the set is missing, so this message does not follow the one above. At
    // exactly 1000 days nothing is said; from 1001 it appears.
    if (out.factorWeightAgeDays > kFactorWeightMaxAgeDays)
        host.Message(app.str() +
                     "予想因子ウエイトが最新ではありません。さらに高精度の予想を望まれる場合、最新予想ウエイトを取得して下さい。");

    for (const char* name : kRealtimeFiles) {
        std::error_code ec;
        // remove returns false when there was no such file, so the count covers real deletions
        // only.
        if (std::filesystem::remove(app / name, ec)) ++out.realtimeFilesDeleted;
    }

    host.SetText(kText2, "今週の結果は必ず前に今週の予想の3つの操作を行って下さい。");
    return out;
}

// Looks at the disk again instead of using the start-up result, so a set expanded since then is
// found. The age is not tested here.
bool CheckFactorWeightForExpansion(const AppFolder& app, Host& host) {
    auto made = FileModifiedTime(app / kFactorWeightMarker);
    if (!made) {
        host.Message(app.str() + "に参照場所(展開フォルダ）に初回予想因子ウエイトが有りませんので、ソフトを終了します。");
        return false;
    }
    host.SetColor(kLabel1, kLabelGreen);
    host.SetText(kLabel1, FactorWeightInstalledCaption(*made));
    return true;
}

bool IsWebAddress(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            // Lowers ASCII letters only, independent of the locale, so the prefixes passed in must
            // be in lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenWebAddress(Host& host, std::string_view url) {
    if (!IsWebAddress(url)) return false;
    return host.OpenUrl(url);
}

void OpenJvLinkSettings(JvLink& jvLink, Host& host) {
    if (jvLink.SettingsDialog() == -1) host.Message("エラーのためJV-Linkの設定に失敗しました。");
}

}  // namespace gf
