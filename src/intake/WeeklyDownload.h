#pragma once
// ① The weekly download: this week's JV-Data into the five weekly record files
// RATHISWEEKN.dat, SETHISWEEKN.dat, UMTHISWEEKN.dat, KSTHISWEEKN.dat and HRTHISWEEKN.dat.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/StoredDownload.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::string_view kWeeklyDataSpec = "TOKURACETCVNRCVN";
inline constexpr std::string_view kText1 = "VKQF1THISWEEKNZ.Text1";
// The marker of the factor-weight set whose absence starts the installer.
inline constexpr std::string_view kInstallerMarker = "OPTION1N\\STALLION.dat";

// Added to the message of a download that failed or was cancelled while an earlier week is
// on disk: that week was kept.
inline constexpr std::string_view kKeptWeekNote = "前回取得した今週開催データはそのまま残しています。";

// The five weekly files, in the order they are opened (file numbers 1 to 5).
struct WeeklyFile {
    const char* name;
    std::size_t recordLength;
};
extern const WeeklyFile kWeeklyFiles[5];

struct WeeklyDownloadResult {
    StoredDownloadEnd end = StoredDownloadEnd::OpenError;
    std::int32_t RaRecordCount = 0;
    std::int32_t SeRecordCount = 0;
    std::int32_t UmRecordCount = 0;
    std::int32_t KsRecordCount = 0;
    std::int32_t HrRecordCount = 0;
    // Records read but not kept: UM of data category "9" and kinds that are not stored.
    std::int32_t skipped = 0;
    // Records that could not be written, and the first failure.
    std::int32_t writeFailures = 0;
    std::string firstWriteFailure;
    // The five files were replaced by this download (a message says when the last step of the
    // switch is left for the next start). When false the earlier files are unchanged and the
    // counters are theirs, unless the message says the switch itself is left for the next start.
    bool replaced = false;
};

// The opener's members the download and its progress dialog work on.
struct WeeklyDownloadMembers {
    std::int32_t& DownloadCount;
    std::int16_t& DialogResult;
    // Shows the progress dialog modal over the opener; returns when it has closed.
    std::function<void()> showProgressDialog;
};

// Runs ① on the main window's JV-Link: the installer check, the start text, the download and
// the end text "今週開催取得終了" on every path. The five files are written under temporary
// names and replace the earlier ones together only when the read loop ends normally with at
// least one record delivered and every record written; a refused, empty, failed or cancelled
// download keeps the earlier files byte for byte and says so (kKeptWeekNote).
WeeklyDownloadResult WeeklyDownload(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings,
                                    const WeeklyDownloadMembers& members);

}  // namespace gf
