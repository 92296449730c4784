#pragma once
// This week's odds: the odds window's two downloads of the week's odds data into odds text
// files. "今週のオッズ" keeps the quinella, exacta and trio records (O2THISWEEKN.dat,
// O4THISWEEKN.dat, O5THISWEEKN.dat), "今週の3連単" the trifecta records (O6THISWEEKN.dat).
//
// An odds text file holds one odds record per line exactly as JV-Link delivered it: the
// record's own CR LF ends its line and nothing is added. Records are appended one at a time
// (open, append, close), in delivery order, to the new file that replaces the old one when the
// download succeeds.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/StoredDownload.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

inline constexpr std::string_view kOddsDataSpec = "TOKURACETCOVRCOV";
// The software identifier of the trifecta download.
inline constexpr std::string_view kTrifectaSoftwareId = "UNKNOWN";
inline constexpr std::string_view kOddsWindowText1 = "VKQFOTHISWEEKNZ.Text1";

// Added to the message of a download that failed or was cancelled while earlier odds files
// are on disk: they were kept.
inline constexpr std::string_view kKeptOddsNote = "前回取得したオッズデータはそのまま残しています。";

enum class OddsDownloadKind {
    Odds,      // "今週のオッズ": O2, O4, O5
    Trifecta,  // "今週の3連単": O6
};

// One odds text file a download keeps: the record kind and the file under the folder.
struct OddsTextFile {
    std::string_view kind;
    std::string_view file;
};

// The files of a download in the order they are emptied.
std::vector<OddsTextFile> OddsTextFilesOf(OddsDownloadKind kind);

// Empties an odds text file (truncating or creating it). Throws std::runtime_error naming the
// file when it cannot be written.
void EmptyOddsTextFile(const std::filesystem::path& path);
// Appends one record as delivered. Throws std::runtime_error naming the file on failure.
void AppendOddsRecord(const std::filesystem::path& path, std::string_view record);

struct OddsDownloadResult {
    StoredDownloadEnd end = StoredDownloadEnd::OpenError;
    std::int32_t kept = 0;     // records appended to the download's files
    std::int32_t skipped = 0;  // records of other kinds
    // Files that could not be emptied and records that could not be written; the first case.
    std::int32_t writeFailures = 0;
    std::string firstWriteFailure;
    // The button's files were replaced (a message says when the last step of the switch is left
    // for the next start); when false the earlier files are unchanged, unless the message says
    // the switch itself is left for the next start.
    bool replaced = false;
};

// The odds window's members the download and its progress dialog work on.
struct OddsDownloadMembers {
    std::int32_t& DownloadCount;
    std::int16_t& DialogResult;
    // Shows the progress dialog modal over the odds window; returns when it has closed.
    std::function<void()> showProgressDialog;
};

// One click of "今週のオッズ" or "今週の3連単": OddsSourceFlag = 0, the download on the odds
// window's own JV-Link into new files written beside the button's files, and the end text
// "オッズ取得完了" or "3連単オッズ取得完了" on every path. The new files replace the old ones
// together only when the read loop ends normally with at least one record delivered and
// every record written; otherwise the old files stay and the message says so (kKeptOddsNote).
// Only -403 counts as a damaged file; -402 and every other read error end the download with
// a message.
OddsDownloadResult OddsDownload(OddsDownloadKind kind, JvLink& jvLink, Host& host, const AppFolder& app,
                                const Settings& settings, const OddsDownloadMembers& members);

}  // namespace gf
