#pragma once
// The JV-Link steps every download of stored data shares: init, open, the progress dialog
// while files are still to come, the read loop with its damaged-file recovery, and close on
// every path. The caller keeps the records through `onRecord`. A read error names the file
// (and, where the control tells it, what is wrong with it or which folder failed).
#include "common/Host.h"
#include "intake/JvLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

enum class StoredDownloadEnd {
    OpenError,      // JVOpen gave a negative code (reported)
    NoData,         // read count 0 (reported)
    Cancelled,      // cancelled in the progress dialog
    NothingToRead,  // a negative read count after a successful open
    Completed,      // JVRead gave 0
    ReadError,      // JVRead gave an error code (reported)
};

struct StoredDownload {
    std::string_view softwareId;
    std::string_view dataSpec;
    // Read codes meaning "the file just read is damaged": it is deleted, JV-Link closed and
    // opened again with the same arguments, and reading goes on.
    std::vector<int> damagedCodes;
    // The opener's public members, which the progress dialog works on too.
    std::int32_t& DownloadCount;
    std::int16_t& DialogResult;
    // Shows the progress dialog modal; returns when it has closed.
    std::function<void()> showProgressDialog;
    // Runs after the open (and the dialog) and before the read loop when the download was
    // neither refused, empty nor cancelled.
    std::function<void()> beforeReading;
    // One record: exactly the bytes JV-Link delivered.
    std::function<void(std::string_view record)> onRecord;
    // Added on a line of its own to each failure message the download shows (open error,
    // nothing to read, read error); empty = nothing added.
    std::string failureNote;
};

inline constexpr std::string_view kStoredFromTime = "00000000000000";
inline constexpr int kStoredOption = 2;

StoredDownloadEnd RunStoredDownload(JvLink& jvLink, Host& host, const StoredDownload& download);

// Said in place of the kept note when a download's new files could neither be put in place nor
// put back: the switch is left for the next start.
inline constexpr std::string_view kSwitchLeftNote = "ファイルの切り替えは次回の起動時に済ませるか元に戻します。";
// The message of a download whose new files (`data`, e.g. "今週開催データ") are in place though the
// last step of the switch failed with `failure`; the next start finishes it.
std::string SwitchNotFinishedMessage(std::string_view data, std::string_view failure);

}  // namespace gf
